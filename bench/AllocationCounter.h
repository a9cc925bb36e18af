#pragma once

#include <cstdint>

// Counts heap allocations made anywhere in the benchmark process: `cxxNew`
// counts calls of the global operator new (the game's own C++ code, SFML and
// the standard library), `heap` every block taken from the C allocator (those
// same ones plus what the OpenGL driver and other C libraries take, on any
// thread). Frees are not counted; a steady state that allocates nothing has
// no frees either.
namespace allocations {

struct Counts {
    std::uint64_t cxxNew = 0;
    std::uint64_t heap = 0;
};

Counts now();

}  // namespace allocations
