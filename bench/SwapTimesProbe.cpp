// Preloaded into a program by frame_times.py to see when its frames are
// shown: appends the time each buffer swap returned, in nanoseconds of the
// monotonic clock (the clock of Python's time.monotonic), one line a frame,
// to the file named by BRIMVEX_SWAP_TIMES_FILE.

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

int openTimesFile() {
    const char* path = std::getenv("BRIMVEX_SWAP_TIMES_FILE");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

void noteSwap() {
    static const int file = openTimesFile();
    if (file < 0) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    // One write a line, so a line is never split; a lost one only drops a frame.
    if (write(file, line, static_cast<size_t>(length)) < 0) {
        return;
    }
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    noteSwap();
}
