#include "app/SaveRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<unsigned char> valid(std::int32_t score, std::int32_t level) {
    const SaveRecord::Bytes bytes = SaveRecord::encode(score, level);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Only the first sixteen bytes count: a record with more after it is read as
// it stands, one byte short of it is refused and leaves the values alone.
TEST(SaveRecord, DecodeReadsTheFirstSixteenBytesAndRefusesFewer) {
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool taken;
    };
    std::vector<unsigned char> longer = valid(1234, 5);
    longer.push_back(0x00);
    longer.push_back(0xFF);
    std::vector<unsigned char> shorter = valid(1234, 5);
    shorter.pop_back();
    std::vector<unsigned char> badMagic = valid(1234, 5);
    badMagic[3] ^= 0x01;
    std::vector<unsigned char> badCheck = valid(1234, 5);
    badCheck[15] ^= 0x80;
    const Case cases[] = {
        {"exactly sixteen", valid(1234, 5), true},    {"two bytes more", longer, true},
        {"one byte short", shorter, false},           {"magic off by a bit", badMagic, false},
        {"check word off by a bit", badCheck, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::int32_t score = -1;
        std::int32_t level = -1;
        EXPECT_EQ(SaveRecord::decode(k.bytes.data(), k.bytes.size(), score, level), k.taken);
        EXPECT_EQ(score, k.taken ? 1234 : -1);
        EXPECT_EQ(level, k.taken ? 5 : -1);
    }
}

// The bytes a released game writes for a best score of 1234 at level 5. The
// saves on players' disks are in this form: they must still be read, and a
// new save must come out the same, byte for byte.
TEST(SaveRecord, KeepsTheFormatOfTheSavesOnPlayersDisks) {
    const std::vector<unsigned char> onDisk = {0x42, 0x76, 0x58, 0x21, 0xD2, 0x04, 0x00, 0x00,
                                               0x05, 0x00, 0x00, 0x00, 0x33, 0x92, 0x3C, 0x5A};
    std::int32_t score = -1;
    std::int32_t level = -1;
    EXPECT_TRUE(SaveRecord::decode(onDisk.data(), onDisk.size(), score, level));
    EXPECT_EQ(score, 1234);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(valid(1234, 5), onDisk);
}

}  // namespace
