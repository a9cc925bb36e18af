// Preloaded into a program that saves, it stands for a slow disk (a USB
// stick, a network home, a busy disk): every fsync first makes the file named
// by BRIMVEX_FSYNC_MARK, where set, so a test knows the save has got there,
// then waits BRIMVEX_FSYNC_STALL_MS milliseconds, and only then flushes.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

using Fsync = int (*)(int);

void markReached() {
    const char* mark = std::getenv("BRIMVEX_FSYNC_MARK");
    if (mark != nullptr) {
        close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
}

void stall() {
    const char* text = std::getenv("BRIMVEX_FSYNC_STALL_MS");
    const long millis = text != nullptr ? std::atol(text) : 0;
    timespec left{millis / 1000, (millis % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" int fsync(int fd) {
    static const Fsync next = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    markReached();
    stall();
    return next(fd);
}
