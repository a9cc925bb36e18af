#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "app/platform/Platform.h"

// A string buffer that shows what was written to it in a message box each
// time the stream is flushed. Installed on std::cout before main, so every
// message the game writes to the standard output is one box.
class mb_streambuf : public std::stringbuf {
public:
    using Presenter = void (*)(const std::string& caption, const std::string& text);

    explicit mb_streambuf(Presenter present = showMessageBox)
        : std::stringbuf(std::ios::in | std::ios::out), present(present) {}
    // Shows any text still unflushed, then gives the stream its own buffer
    // back, so the library's final flush of the stream finds a live buffer.
    ~mb_streambuf() override;
    mb_streambuf(const mb_streambuf&) = delete;
    mb_streambuf& operator=(const mb_streambuf&) = delete;

    // Becomes the stream's buffer; returns true so it can start a static initialiser.
    bool install(std::ostream& target);

protected:
    int sync() override;

private:
    void showPending();

    Presenter present;
    std::ostream* stream = nullptr;
    std::streambuf* original = nullptr;
};
