/*
 * Checks that `mb_streambuf` gathers stream text into one box per flush, and that box text goes to
 * standard error when there is no display. The buffer tests pass it `recordBox`, which appends to
 * the shared list `boxes` as "caption|text" where a real box would open. The last test calls
 * `showMessageBox` itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/mb_streambuf.h"
#include "app/platform/Platform.h"
#include "support/ScopedEnvVar.h"

namespace {

std::vector<std::string> boxes;
void recordBox(const std::string& caption, const std::string& text) {
    boxes.push_back(caption + "|" + text);
}

struct MessageStream : ::testing::Test {
    // The framework builds a new fixture for each test, so no test sees the boxes of an earlier
    // one.
    MessageStream() { boxes.clear(); }
};

TEST_F(MessageStream, EachFlushIsOneBox) {
    mb_streambuf buffer(recordBox);
    std::ostream out(&buffer);
    out << "Unsupported option: "
        << "-x";
    EXPECT_TRUE(boxes.empty());
    out << std::endl;
    out << "Brimvex! 1.0.2"
        << "-1" << std::endl;
    out.flush();  // nothing written since: no empty box
    EXPECT_EQ(boxes, (std::vector<std::string>{"Brimvex!|Unsupported option: -x\n",
                                               "Brimvex!|Brimvex! 1.0.2-1\n"}));
}

TEST_F(MessageStream, LeftoverTextIsShownAtDestructionAndTheStreamGetsItsBufferBack) {
    std::ostringstream text;
    std::ostream& target = text;
    // Taken before `install` swaps the buffer, to compare with once the inner scope has ended.
    std::streambuf* const own = target.rdbuf();
    {
        mb_streambuf buffer(recordBox);
        buffer.install(target);
        EXPECT_EQ(target.rdbuf(), &buffer);
        target << "unfinished";
    }
    // No flush came before the end of the scope, so the text arrives without a newline added.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Brimvex!|unfinished"}));
    EXPECT_EQ(target.rdbuf(), own);
    target << "still usable";
    EXPECT_EQ(text.str(), "still usable");
}

TEST_F(MessageStream, StandardErrorIsNeverBoxed) {
    mb_streambuf buffer(recordBox);
    buffer.install(std::cout);
    std::cerr << "Failed to initialize the play scene" << std::endl;
    EXPECT_TRUE(boxes.empty());
    std::cout << "shown" << std::endl;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Brimvex!|shown\n"}));
}

// No display named, an empty name, and a name with no server behind it (a
// forwarded display that went away): no display either way.
TEST(MessageBox, WithoutADisplayTheTextGoesToStandardError) {
    const ScopedEnvVar display("DISPLAY");
    // The cast gives all three entries the type `const char*`; a bare `nullptr` would leave the
    // list without one common type.
    for (const char* setting : {static_cast<const char*>(nullptr), "", ":1999"}) {
        // The null entry needs its own branch, since a `std::string` can't be built from a null
        // pointer.
        SCOPED_TRACE(setting != nullptr ? "DISPLAY=" + std::string(setting) : "no DISPLAY");
        display.set(setting);
        EXPECT_FALSE(displayAvailable());
        ::testing::internal::CaptureStderr();
        showMessageBox("Brimvex!", "Failed to initialize the game\n");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to initialize the game\n");
    }
}

}  // namespace
