// Thousands of random and mutated save files go through Game::readSave: none
// may crash it, and only a file whose magic and check word hold may be taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "app/SaveRecord.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Set before readSave() is called; finding them unchanged afterwards is how a refusal shows.
const std::int32_t UNTOUCHED_SCORE = -7777;
const std::int32_t UNTOUCHED_LEVEL = -8888;

// Reads four bytes, lowest first: 40 E2 01 00 in hex gives 123456. The casts come before the
// shifts, since a byte of 128 or more shifted by 24 would not fit an int. The caller makes sure
// that at + 3 is inside.
std::uint32_t word(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// An oracle written apart from the game's decoder: what a file must hold to be taken.
bool shouldBeTaken(const Bytes& bytes) {
    // The size test comes first and guards the reads after it. Bytes past 16 are ignored, and the
    // level at 8 to 11 takes no part: the check word covers the score alone.
    return bytes.size() >= 16 && bytes[0] == 'B' && bytes[1] == 'v' && bytes[2] == 'X' &&
           bytes[3] == '!' && word(bytes, 12) == (word(bytes, 4) ^ SaveRecord::checkMask);
}

Bytes validFile(std::int32_t score, std::int32_t level) {
    const SaveRecord::Bytes record = SaveRecord::encode(score, level);
    return Bytes(record.begin(), record.end());
}

void putWord(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

struct Tally {
    int files = 0;
    int taken = 0;
    int refused = 0;
};

class BadSaveFileTest : public ::testing::Test {
protected:
    // Writes the bytes as the save file, reads it back through the game and
    // checks the outcome against the oracle.
    void check(const Bytes& bytes, const char* what) {
        std::FILE* file = std::fopen("savegame.dat", "wb");
        ASSERT_NE(file, nullptr);
        // An empty vector may have a null data(), so nothing is written and the file stays at zero
        // length, which is a case of its own.
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        // Closed before the read, so that buffered bytes are in the file.
        std::fclose(file);

        tg.game.hiscore = UNTOUCHED_SCORE;
        tg.game.hilevel = UNTOUCHED_LEVEL;
        tg.game.readSave();

        ++tally.files;
        if (shouldBeTaken(bytes)) {
            ++tally.taken;
            EXPECT_EQ(tg.game.hiscore, static_cast<std::int32_t>(word(bytes, 4))) << what;
            EXPECT_EQ(tg.game.hilevel, static_cast<std::int32_t>(word(bytes, 8))) << what;
        } else {
            ++tally.refused;
            EXPECT_EQ(tg.game.hiscore, UNTOUCHED_SCORE) << what << ", " << bytes.size() << " bytes";
            EXPECT_EQ(tg.game.hilevel, UNTOUCHED_LEVEL) << what << ", " << bytes.size() << " bytes";
        }
    }

    Bytes randomBytes(std::size_t length) {
        Bytes bytes(length);
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(random() & 0xFF);
        }
        return bytes;
    }

    std::int32_t randomWord() { return static_cast<std::int32_t>(random()); }

    ScratchDir scratch;
    TestGame tg;
    // The fixed seed makes the sequence repeat from run to run, so a failing file turns up again.
    std::mt19937 random{20240611u};
    Tally tally;
};

TEST_F(BadSaveFileTest, RandomFilesOfEveryLengthAreRefused) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int i = 0; i < 100; ++i) {
            check(randomBytes(length), "random bytes");
        }
    }
    // A right magic over random words: refused unless the check happens to hold.
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int i = 0; i < 50; ++i) {
            Bytes bytes = randomBytes(length);
            // Lengths below 4 get just the start of the magic.
            for (std::size_t k = 0; k < 4 && k < length; ++k) {
                bytes[k] = static_cast<unsigned char>("BvX!"[k]);
            }
            check(bytes, "magic over random bytes");
        }
    }
    std::printf("random files: %d checked, %d taken, %d refused\n", tally.files, tally.taken,
                tally.refused);
    // Of these files, 25 lengths times 50 have the magic and enough bytes; each passes with a
    // chance of 1 in 2^32, and the seed is fixed.
    EXPECT_EQ(tally.taken, 0);
}

TEST_F(BadSaveFileTest, ValidFileCutOrExtendedToEveryLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int i = 0; i < 20; ++i) {
            Bytes bytes = validFile(randomWord(), randomWord());
            bytes.resize(length);
            // Growing fills with zeros, which are replaced here; up to 16 the loop does nothing.
            for (std::size_t k = 16; k < length; ++k) {
                bytes[k] = static_cast<unsigned char>(random() & 0xFF);
            }
            check(bytes, "valid file cut or extended");
        }
    }
    std::printf("cut or extended: %d checked, %d taken, %d refused\n", tally.files, tally.taken,
                tally.refused);
    // Lengths 16 to 40 are 25 lengths that keep the whole record, 20 files apiece.
    EXPECT_EQ(tally.taken, 25 * 20);
}

TEST_F(BadSaveFileTest, FlippedBitsAreRefusedUnlessOnlyTheLevelChanged) {
    const Bytes original = validFile(123456, 7);
    for (int bit = 0; bit < 128; ++bit) {
        Bytes bytes = original;
        // Bit 70 is bit 6 of byte 8, in the level, and leaves the file acceptable; bit 32 is the
        // lowest of the score and breaks the check.
        bytes[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        check(bytes, "one flipped bit");
    }
    for (int i = 0; i < 3000; ++i) {
        Bytes bytes = validFile(randomWord(), randomWord());
        // One to six flips. The same bit can be hit twice and restored, or one bit of the score
        // together with its partner in the check word, so the oracle decides and no exact count is
        // asserted.
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int f = 0; f < flips; ++f) {
            const unsigned bit = random() % 128;
            bytes[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
        }
        check(bytes, "flipped bits");
    }
    std::printf("flipped bits: %d checked, %d taken, %d refused\n", tally.files, tally.taken,
                tally.refused);
    EXPECT_GT(tally.refused, 0);
}

TEST_F(BadSaveFileTest, ValidCheckWithEditedLevelIsTaken) {
    for (int i = 0; i < 2000; ++i) {
        Bytes bytes = validFile(randomWord(), 1);
        putWord(bytes, 8, static_cast<std::uint32_t>(randomWord()));
        check(bytes, "edited level");
    }
    // The score edited by hand, its check word left alone.
    for (int i = 0; i < 2000; ++i) {
        Bytes bytes = validFile(5000, 3);
        std::uint32_t score = 5000;
        // Drawing 5000 again would leave the file valid and spoil the count of 2000 refusals.
        while (score == 5000) {
            score = static_cast<std::uint32_t>(randomWord());
        }
        putWord(bytes, 4, score);
        check(bytes, "edited score");
    }
    std::printf("edited fields: %d checked, %d taken, %d refused\n", tally.files, tally.taken,
                tally.refused);
    EXPECT_EQ(tally.taken, 2000);
    EXPECT_EQ(tally.refused, 2000);
}

}  // namespace
