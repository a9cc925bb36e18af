/*
 * Packs two signed numbers into a fixed record and unpacks them with shifts, one byte at a time.
 * Decoding checks length, magic and check word before it writes to either output.
 */
#include "app/SaveRecord.h"

namespace {

const unsigned char MAGIC[4] = {0x42, 0x76, 0x58, 0x21};

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void putWord(unsigned char* out, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>((word >> (8 * i)) & 0xFFu);
    }
}

std::uint32_t getWord(const unsigned char* in) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        // Widened before the shift: as a plain int, a top byte of 0x80 or more would shift into
        // the sign bit.
        word |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return word;
}

}  // namespace

SaveRecord::Bytes SaveRecord::encode(std::int32_t score, std::int32_t level) {
    Bytes bytes{};
    const auto scoreWord = static_cast<std::uint32_t>(score);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = MAGIC[i];
    }
    putWord(&bytes[4], scoreWord);
    putWord(&bytes[8], static_cast<std::uint32_t>(level));
    // A score of 1 gives 0x5A3C96E0.
    putWord(&bytes[12], scoreWord ^ checkMask);
    return bytes;
}

bool SaveRecord::decode(const unsigned char* bytes, std::size_t length, std::int32_t& score,
                        std::int32_t& level) {
    if (length < size) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (bytes[i] != MAGIC[i]) {
            return false;
        }
    }
    const std::uint32_t scoreWord = getWord(&bytes[4]);
    if (getWord(&bytes[12]) != (scoreWord ^ checkMask)) {
        return false;
    }
    score = static_cast<std::int32_t>(scoreWord);
    level = static_cast<std::int32_t>(getWord(&bytes[8]));
    return true;
}
