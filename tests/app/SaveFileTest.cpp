#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "support/ScratchDir.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes validFile(std::int32_t score, std::int32_t level) {
    const SaveRecord::Bytes bytes = SaveRecord::encode(score, level);
    return Bytes(bytes.begin(), bytes.end());
}

void writeFile(const Bytes& bytes) {
    std::ofstream("savegame.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// At most 64 bytes: a save gone wrong may be a link to a device that never ends.
Bytes readFile() {
    std::ifstream in("savegame.dat", std::ios::binary);
    Bytes bytes(64);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(SaveFile, LayoutIsLittleEndianWithMagicAndCheck) {
    const Bytes bytes = validFile(1234, 5);
    const std::uint32_t check = 1234u ^ SaveRecord::checkMask;
    const Bytes expected = {'B',
                            'v',
                            'X',
                            '!',
                            0xD2,
                            0x04,
                            0,
                            0,
                            5,
                            0,
                            0,
                            0,
                            static_cast<unsigned char>(check),
                            static_cast<unsigned char>(check >> 8),
                            static_cast<unsigned char>(check >> 16),
                            static_cast<unsigned char>(check >> 24)};
    EXPECT_EQ(bytes, expected);
}

TEST(SaveFile, ReadTable) {
    Bytes scoreEdited = validFile(1234, 5);
    scoreEdited[4] ^= 0x01;
    Bytes levelEdited = validFile(1234, 5);
    levelEdited[8] = 9;
    Bytes longer = validFile(1234, 5);
    longer.push_back(0x7F);
    Bytes shorter = validFile(1234, 5);
    shorter.pop_back();
    Bytes badMagic = validFile(1234, 5);
    badMagic[0] = 'b';

    struct Case {
        const char* name;
        bool present;
        Bytes bytes;
        std::int32_t score;
        std::int32_t level;
    };
    const Case cases[] = {
        {"no file", false, {}, 0, 0},
        {"valid", true, validFile(1234, 5), 1234, 5},
        {"level edited by hand", true, levelEdited, 1234, 9},
        {"score edited by hand", true, scoreEdited, 0, 0},
        {"15 bytes", true, shorter, 0, 0},
        {"17 bytes", true, longer, 1234, 5},
        {"foreign magic", true, badMagic, 0, 0},
        {"empty", true, {}, 0, 0},
        {"negative score", true, validFile(-42, 2), -42, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        if (c.present) {
            writeFile(c.bytes);
        }
        Game game(false, 0.0125f);
        game.readSave();
        EXPECT_EQ(game.hiscore, c.score);
        EXPECT_EQ(game.hilevel, c.level);
    }
}

TEST(SaveFile, WriteReplacesWithExactlySixteenBytes) {
    ScratchDir scratch;
    writeFile(Bytes(40, 0xAB));
    Game game(false, 0.0125f);
    game.hiscore = 987654;
    game.hilevel = 12;
    game.writeSave();
    EXPECT_EQ(readFile(), validFile(987654, 12));
    EXPECT_FALSE(std::filesystem::exists("savegame.dat.tmp"));

    Game again(false, 0.0125f);
    again.readSave();
    EXPECT_EQ(again.hiscore, 987654);
    EXPECT_EQ(again.hilevel, 12);
}

TEST(SaveFile, WhereNoScratchFileCanBeMadeTheSaveIsWrittenInPlace) {
    // A directory where the scratch file goes stops it being made even for
    // root, who writes through permission bits; a read-only directory holding
    // a writable save does the same to a player.
    ScratchDir scratch;
    writeFile(validFile(500, 3));
    std::filesystem::create_directory("savegame.dat.tmp");
    std::filesystem::create_directory("savegame.dat.tmp/x");
    Game game(false, 0.0125f);
    game.hiscore = 900;
    game.hilevel = 4;
    game.writeSave();
    EXPECT_EQ(readFile(), validFile(900, 4));
    EXPECT_TRUE(std::filesystem::is_directory("savegame.dat.tmp"));
}

TEST(SaveFile, AWriteThatFailsKeepsTheOldFileAndLeavesNoScratch) {
    // The scratch file can be made but takes no bytes: a full disk.
    ScratchDir scratch;
    writeFile(validFile(500, 3));
    std::filesystem::create_symlink("/dev/full", "savegame.dat.tmp");
    Game game(false, 0.0125f);
    game.hiscore = 900;
    game.hilevel = 4;
    game.writeSave();
    EXPECT_EQ(readFile(), validFile(500, 3));
    EXPECT_FALSE(std::filesystem::is_symlink("savegame.dat.tmp"));
}

TEST(SaveFile, ThroughASymbolicLinkTheFileItPointsToIsReplacedAndTheLinkStays) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* link;    // what "savegame.dat" points to
        const char* second;  // what that points to in turn, if it is a link too
        const char* target;  // the file that must end up holding the record
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", "scores/best.dat", nullptr, "scores/best.dat", true},
        {"absolute link", "ABS/scores/best.dat", nullptr, "scores/best.dat", true},
        {"chain of two links", "scores/link.dat", "best.dat", "scores/best.dat", true},
        {"link to a file not made yet", "scores/best.dat", nullptr, "scores/best.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        fs::create_directory("scores");
        std::string link = c.link;
        if (link.rfind("ABS/", 0) == 0) {
            link = (scratch.path / link.substr(4)).string();
        }
        fs::create_symlink(link, "savegame.dat");
        if (c.second != nullptr) {
            fs::create_symlink(c.second, "scores/link.dat");
        }
        if (c.targetExists) {
            std::ofstream(c.target, std::ios::binary) << "old";
        }
        Game game(false, 0.0125f);
        game.hiscore = 4321;
        game.hilevel = 6;
        game.writeSave();
        EXPECT_TRUE(fs::is_symlink("savegame.dat"));
        EXPECT_EQ(fs::read_symlink("savegame.dat").string(), link);
        EXPECT_EQ(readFile(), validFile(4321, 6));
        EXPECT_EQ(fs::file_size(c.target), 16u);
        EXPECT_FALSE(fs::exists("savegame.dat.tmp"));
        EXPECT_FALSE(fs::exists(std::string(c.target) + ".tmp"));
    }
}

TEST(SaveFile, MissingDirectoryWritesNothing) {
    ScratchDir scratch;
    const auto gone = scratch.path / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    Game game(false, 0.0125f);
    game.hiscore = 1;
    game.writeSave();
    std::filesystem::current_path(scratch.path);
    EXPECT_FALSE(std::filesystem::exists(gone));
}

}  // namespace
