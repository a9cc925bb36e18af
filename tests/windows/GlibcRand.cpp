// The GNU C library's rand and srand, linked into the Windows build of the
// golden-frame tool in place of the Microsoft runtime's. The game draws its
// tiles from the C library's generator, and the two libraries' generators give
// different numbers for the same seed, so without this the seeded boards of
// the golden frames would be other boards on Windows. With it every frame
// shows the same tiles as on Linux and can be held to the same references.
// The game itself keeps the system's generator: any uniform source serves it.

#include <cstdint>

namespace {

// An additive feedback generator: r[i] = r[i-3] + r[i-31], its first 310
// values thrown away, each result the value without its lowest bit.
struct Feedback {
    std::uint32_t ring[34];
    int next = 0;

    std::uint32_t at(int back) const { return ring[(next + 34 - back) % 34]; }

    std::uint32_t step() {
        const std::uint32_t value = at(31) + at(3);
        ring[next] = value;
        next = (next + 1) % 34;
        return value;
    }

    void seed(unsigned int seed) {
        std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
        ring[0] = static_cast<std::uint32_t>(word);
        // 16807 * word mod (2^31 - 1), without overflow (Schrage's method).
        for (int i = 1; i < 31; ++i) {
            const std::int32_t hi = word / 127773;
            const std::int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0) {
                word += 2147483647;
            }
            ring[i] = static_cast<std::uint32_t>(word);
        }
        for (int i = 31; i < 34; ++i) {
            ring[i] = ring[i - 31];
        }
        next = 0;
        for (int i = 34; i < 344; ++i) {
            step();
        }
    }

    Feedback() { seed(1); }
};

Feedback generator;

}  // namespace

extern "C" int rand() {
    return static_cast<int>(generator.step() >> 1);
}

extern "C" void srand(unsigned int seed) {
    generator.seed(seed);
}
