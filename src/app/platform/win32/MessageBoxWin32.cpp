#include <windows.h>

#include <cstdio>

#include "app/platform/Platform.h"

// The system's own box. It fails only where no desktop can be reached (a
// service, a locked-down session); the text then goes where a console would see it.
void showMessageBox(const std::string& caption, const std::string& text) {
    if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK) != 0) {
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
