// Preloaded into the real game by startup.sh to watch its frames from outside:
// notes the wall-clock time of the first frame the game shows (its first
// buffer swap) in the file named by BRIMVEX_FIRST_FRAME_FILE, as seconds since
// the epoch, and keeps the number of frames shown so far in the file named by
// BRIMVEX_FRAME_COUNT_FILE.

#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

std::atomic<unsigned long> frames{0};

void noteFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("BRIMVEX_FIRST_FRAME_FILE");
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fclose(file);
    }
}

// Rewritten in place on every frame, one fixed-width line.
void noteFrameCount(unsigned long count) {
    static const int file = [] {
        const char* path = std::getenv("BRIMVEX_FRAME_COUNT_FILE");
        return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }();
    if (file < 0) {
        return;
    }
    char line[24];
    const int length = std::snprintf(line, sizeof line, "%20lu\n", count);
    if (pwrite(file, line, static_cast<size_t>(length), 0) < 0) {
        return;
    }
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    next(display, drawable);
    const unsigned long count = frames.fetch_add(1) + 1;
    if (count == 1) {
        noteFirstFrame();
    }
    noteFrameCount(count);
}
