// The exit-time leak scan meets threads that hold dynamic TLS blocks which
// malloc put 16 bytes into a page. The sanitizers' __tls_get_addr hook takes
// such a block for one laid out by glibc before 2.25 and records a range read
// from the allocator's header, and the scan then crashes on it ("Tracer
// caught signal 11"). Exits 0 when the scan comes through, 77 when no block
// landed on that offset and the check proves nothing.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

using TouchBlock = char* (*)();

constexpr int threadCount = 64;
constexpr std::uintptr_t misreadOffset = 16;

std::atomic<int> ready{0};
std::atomic<int> onTheOffset{0};

void touchAndStay(TouchBlock touch) {
    if (reinterpret_cast<std::uintptr_t>(touch()) % 4096 == misreadOffset) {
        ++onTheOffset;
    }
    ++ready;
    // The block must still be live when the process exits and the scan runs.
    for (;;) {
        pause();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<TouchBlock>(dlsym(library, "touchBlock"));
    if (touch == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    for (int i = 0; i < threadCount; ++i) {
        std::thread(touchAndStay, touch).detach();
    }
    while (ready < threadCount) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("%d of %d blocks 16 bytes into a page\n", onTheOffset.load(), threadCount);
    return onTheOffset > 0 ? 0 : 77;
}
