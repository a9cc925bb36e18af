#include "app/mb_streambuf.h"

namespace {
const char* const CAPTION = "Brimvex!";
}  // namespace

mb_streambuf::~mb_streambuf() {
    showPending();
    if (stream != nullptr && stream->rdbuf() == this) {
        stream->rdbuf(original);
    }
}

bool mb_streambuf::install(std::ostream& target) {
    stream = &target;
    original = target.rdbuf(this);
    target.clear();
    return true;
}

int mb_streambuf::sync() {
    showPending();
    return 0;
}

// A flush with nothing written is not a message, so it shows no empty box.
void mb_streambuf::showPending() {
    const std::string text = str();
    if (text.empty()) {
        return;
    }
    present(CAPTION, text);
    str(std::string());
}
