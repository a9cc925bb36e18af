// Preloaded into a program by latency.py to tell what each frame shows and
// when it reached the screen. At every buffer swap it reads back one small
// rectangle of the frame about to be shown (BRIMVEX_LATENCY_RECT, "x y width
// height" in window pixels from the top left), then lets the swap go ahead and
// appends one line to the file named by BRIMVEX_LATENCY_FILE: the time the swap
// returned in nanoseconds of the monotonic clock (Python's time.monotonic), a
// hash of the rectangle's pixels, and how many of them are near the colour
// BRIMVEX_LATENCY_COLOUR ("red green blue"): each channel within 24, which
// takes in the shades a tinted picture makes of it. The read-back waits for the frame
// to be drawn, which the swap itself would do anyway; it is only ever taken
// here, never while frame_times.py measures the pacing.

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SwapBuffers = void (*)(Display*, GLXDrawable);

struct Settings {
    int file = -1;
    int x = 0, y = 0, width = 0, height = 0;
    int red = -1, green = -1, blue = -1;
    std::vector<unsigned char> pixels;
};

Settings readSettings() {
    Settings settings;
    const char* path = std::getenv("BRIMVEX_LATENCY_FILE");
    const char* rect = std::getenv("BRIMVEX_LATENCY_RECT");
    if (path == nullptr || rect == nullptr ||
        std::sscanf(rect, "%d %d %d %d", &settings.x, &settings.y, &settings.width,
                    &settings.height) != 4 ||
        settings.width <= 0 || settings.height <= 0) {
        return settings;
    }
    if (const char* colour = std::getenv("BRIMVEX_LATENCY_COLOUR")) {
        if (std::sscanf(colour, "%d %d %d", &settings.red, &settings.green, &settings.blue) != 3) {
            settings.red = -1;
        }
    }
    settings.pixels.resize(static_cast<size_t>(settings.width) * settings.height * 4);
    settings.file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return settings;
}

unsigned drawableHeight(Display* display, GLXDrawable drawable) {
    unsigned height = 0;
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    return height;
}

bool near(unsigned char channel, int wanted) {
    const int difference = channel - wanted;
    return difference >= -24 && difference <= 24;
}

struct Seen {
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    long matching = 0;
};

Seen readBack(Settings& settings, unsigned windowHeight) {
    const int bottom = static_cast<int>(windowHeight) - settings.y - settings.height;
    glReadPixels(settings.x, bottom, settings.width, settings.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 settings.pixels.data());
    Seen seen;
    for (size_t i = 0; i < settings.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            seen.hash = (seen.hash ^ settings.pixels[i + c]) * 1099511628211ULL;
        }
        seen.matching += near(settings.pixels[i], settings.red) &&
                         near(settings.pixels[i + 1], settings.green) &&
                         near(settings.pixels[i + 2], settings.blue);
    }
    return seen;
}

void note(const Settings& settings, const Seen& seen) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[80];
    const int length =
        std::snprintf(line, sizeof line, "%lld %016llx %ld\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                      static_cast<unsigned long long>(seen.hash), seen.matching);
    // One write a line, so a line is never split.
    if (write(settings.file, line, static_cast<size_t>(length)) < 0) {
        return;
    }
}

}  // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto next = reinterpret_cast<SwapBuffers>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static Settings settings = readSettings();
    if (settings.file < 0) {
        next(display, drawable);
        return;
    }
    const Seen seen = readBack(settings, drawableHeight(display, drawable));
    next(display, drawable);
    note(settings, seen);
}
