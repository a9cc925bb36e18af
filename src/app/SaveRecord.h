#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 16 bytes of "savegame.dat": magic "BvX!", score, level and a check word,
// each a little-endian 32-bit word whatever the host.
struct SaveRecord {
    static constexpr std::size_t size = 16;
    static constexpr std::uint32_t checkMask = 0x5A3C96E1u;
    using Bytes = std::array<unsigned char, size>;

    // The file's bytes for a best score and its level.
    static Bytes encode(std::int32_t score, std::int32_t level);

    // Takes both values from the first 16 bytes when magic and check word
    // hold; otherwise returns false and leaves them alone.
    static bool decode(const unsigned char* bytes, std::size_t length, std::int32_t& score,
                       std::int32_t& level);
};
