/*
 * Defines GLX functions under the library's own names and forwards to the real ones. The extension
 * list is filtered on its way back, and lookups of swap interval functions are answered here.
 * Where the display syncs, such a lookup yields askInterval, which notes the interval per drawable
 * for intervalAskedFor to read. One mutex guards both that map and the filtered list.
 */
#include "support/SwapControl.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#ifndef BRIMVEX_DISPLAY_SYNCS
#define BRIMVEX_DISPLAY_SYNCS 0
#endif

namespace {

std::mutex guard;
std::map<unsigned long, int> intervals;

template <typename Call>
Call next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// Has the signature of glXSwapIntervalEXT, since callers cast the looked-up pointer to that type.
void askInterval(Display*, GLXDrawable drawable, int interval) {
    const std::lock_guard<std::mutex> lock(guard);
    intervals[drawable] = interval;
}

// The extension names with every swap control taken out, and the EXT one put
// back where the display syncs.
std::string withSwapControl(const char* real) {
    std::string kept;
    const std::string all = real != nullptr ? real : "";
    std::size_t start = 0;
    // "A GLX_MESA_swap_control" leaves "A ". The last name has no space after it, so end becomes
    // the size and start moves past it, which ends the loop.
    while (start < all.size()) {
        std::size_t end = all.find(' ', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string name = all.substr(start, end - start);
        if (!name.empty() && name.find("swap_control") == std::string::npos) {
            kept += name + " ";
        }
        start = end + 1;
    }
    if (BRIMVEX_DISPLAY_SYNCS) {
        kept += "GLX_EXT_swap_control ";
    }
    return kept;
}

using Function = void (*)();

Function lookUp(const GLubyte* name, Function (*real)(const GLubyte*)) {
    const char* text = reinterpret_cast<const char*>(name);
    // The substring catches the EXT, MESA and SGI variants alike; null tells the caller that there
    // is no such function.
    if (std::strstr(text, "SwapInterval") != nullptr) {
        return BRIMVEX_DISPLAY_SYNCS && std::strcmp(text, "glXSwapIntervalEXT") == 0
                   ? reinterpret_cast<Function>(&askInterval)
                   : nullptr;
    }
    return real(name);
}

}  // namespace

int swapControl::intervalAskedFor(unsigned long drawable) {
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = intervals.find(drawable);
    return found == intervals.end() ? -1 : found->second;
}

extern "C" const char* glXQueryExtensionsString(Display* display, int screen) {
    using Query = const char* (*)(Display*, int);
    static const Query query = next<Query>("glXQueryExtensionsString");
    // Static because the caller gets a pointer into it, which holds until the next call rewrites
    // the text.
    static std::string names;
    const std::lock_guard<std::mutex> lock(guard);
    names = withSwapControl(query(display, screen));
    return names.c_str();
}

extern "C" Function glXGetProcAddressARB(const GLubyte* name) {
    using Get = Function (*)(const GLubyte*);
    static const Get get = next<Get>("glXGetProcAddressARB");
    return lookUp(name, get);
}

extern "C" Function glXGetProcAddress(const GLubyte* name) {
    using Get = Function (*)(const GLubyte*);
    static const Get get = next<Get>("glXGetProcAddress");
    return lookUp(name, get);
}
