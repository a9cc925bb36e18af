#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"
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

// The names a save of this process tries for its scratch file beside `target`, in order.
std::vector<std::string> scratchNames(const std::string& target) {
    const std::string stem = target + "." + std::to_string(getpid());
    std::vector<std::string> names = {stem + ".tmp"};
    for (int n = 1; n < 8; ++n) {
        names.push_back(stem + "-" + std::to_string(n) + ".tmp");
    }
    return names;
}

// What a directory holds beyond the save, sorted.
std::vector<std::string> strays(const std::filesystem::path& dir, const std::string& save) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != save) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// How many files this process holds open.
std::size_t openFiles() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

void saveAs(std::int32_t score, std::int32_t level) {
    Game game(false, 0.0125f);
    game.hiscore = score;
    game.hilevel = level;
    game.writeSave();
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
    // A file left open by every save runs the game out of files in a long
    // session, and from then on no save is written.
    const std::size_t filesBefore = openFiles();
    game.writeSave();
    game.writeSave();
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(readFile(), validFile(987654, 12));
    EXPECT_EQ(strays(scratch.path, "savegame.dat"), std::vector<std::string>{});

    Game again(false, 0.0125f);
    again.readSave();
    EXPECT_EQ(openFiles(), filesBefore);
    EXPECT_EQ(again.hiscore, 987654);
    EXPECT_EQ(again.hilevel, 12);
}

// A second game in the same directory may have saved since this one started.
TEST(SaveFile, TheBetterOfDiskAndGameIsKept) {
    Bytes foreign = validFile(900, 7);
    foreign[12] ^= 0x01;
    struct Case {
        const char* name;
        bool present;
        Bytes onDisk;
        std::int32_t score;  // the game's
        std::int32_t level;
        std::int32_t keptScore;  // on disk after the save, and in the game
        std::int32_t keptLevel;
    };
    const Case cases[] = {
        {"no file", false, {}, 100, 2, 100, 2},
        {"lower on disk", true, validFile(50, 9), 100, 2, 100, 2},
        {"higher on disk", true, validFile(500, 4), 100, 2, 500, 4},
        {"the same score at another level", true, validFile(100, 5), 100, 2, 100, 2},
        {"negative on disk", true, validFile(-7, 1), -9, 3, -7, 1},
        {"a file that is no record", true, foreign, 100, 2, 100, 2},
        {"a record with bytes after it", true,
         [] {
             Bytes b = validFile(800, 6);
             b.push_back(0);
             return b;
         }(),
         100, 2, 800, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        if (c.present) {
            writeFile(c.onDisk);
        }
        Game game(false, 0.0125f);
        game.hiscore = c.score;
        game.hilevel = c.level;
        game.writeSave();
        EXPECT_EQ(readFile(), validFile(c.keptScore, c.keptLevel));
        EXPECT_EQ(game.hiscore, c.keptScore);
        EXPECT_EQ(game.hilevel, c.keptLevel);
    }
}

TEST(SaveFile, WhereNoScratchFileCanBeMadeTheSaveIsWrittenInPlace) {
    // Every scratch name taken stops a scratch file being made even for root,
    // who writes through permission bits; a read-only directory holding a
    // writable save does the same to a player.
    ScratchDir scratch;
    writeFile(validFile(500, 3));
    for (const std::string& name : scratchNames("savegame.dat")) {
        std::filesystem::create_directory(name);
    }
    saveAs(900, 4);
    EXPECT_EQ(readFile(), validFile(900, 4));
    for (const std::string& name : scratchNames("savegame.dat")) {
        EXPECT_TRUE(std::filesystem::is_directory(name)) << name;
    }
}

TEST(SaveFile, AWriteThatFailsKeepsTheOldFileAndLeavesNoScratch) {
    // A file size limit of 8 bytes takes the first half of the record and
    // refuses the rest, as a full disk would.
    // The child leaves through _exit: the parent's display connection, which
    // it shares, must not be closed under the parent.
    ScratchDir scratch;
    writeFile(validFile(500, 3));
    Game game(false, 0.0125f);
    game.hiscore = 900;
    game.hilevel = 4;
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 8;
            setrlimit(RLIMIT_FSIZE, &limit);
            game.writeSave();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(), validFile(500, 3));
    EXPECT_EQ(strays(scratch.path, "savegame.dat"), std::vector<std::string>{});
}

TEST(SaveFile, ASaveThatCannotTakeThePlaceOfWhatStandsThereLeavesNoScratch) {
    // A directory of the player's own under the save's name: the record
    // cannot be moved over it, and the directory stays as it was.
    ScratchDir scratch;
    std::filesystem::create_directory("savegame.dat");
    std::ofstream("savegame.dat/keep") << "mine";
    saveAs(900, 4);
    EXPECT_TRUE(std::filesystem::exists("savegame.dat/keep"));
    EXPECT_EQ(strays(scratch.path, "savegame.dat"), std::vector<std::string>{});
}

TEST(SaveFile, AStuckHolderOfTheLockHoldsTheSaveBackOnlyForAWhile) {
    // Another game's save holds the lock of the directory the save is in
    // (where a link points, for a save that is one): this one waits for it
    // through a flush that takes seconds on a slow disk, and goes on without
    // it once the holder is plainly stuck.
    for (const char* dir : {".", "scores"}) {
        SCOPED_TRACE(dir);
        ScratchDir scratch;
        if (std::string(dir) != ".") {
            std::filesystem::create_directory(dir);
            std::filesystem::create_symlink(std::string(dir) + "/best.dat", "savegame.dat");
        }
        writeFile(validFile(500, 3));
        const int holder = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        Game game(false, 0.0125f);
        game.hiscore = 900;
        game.hilevel = 4;
        std::thread save([&game] { game.writeSave(); });
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_EQ(readFile(), validFile(500, 3));
        save.join();
        close(holder);
        EXPECT_EQ(readFile(), validFile(900, 4));
    }
}

// Links planted where the save makes its scratch files, pointing at another
// file of the player's (and at one not made yet), in a directory others may
// write: neither file is touched, the save is a plain file with the record,
// and every link stays as it was.
TEST(SaveFile, ALinkPlantedAtAScratchNameIsNeverFollowed) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        int scratchLinks;  // how many of the scratch names, from the first
    };
    const Case cases[] = {
        {"the first scratch name", 1},
        {"the first three scratch names", 3},
        {"every scratch name: written in place", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        fs::create_directory("mine");
        std::ofstream("mine/notes.txt") << "the player's own";
        writeFile(validFile(500, 3));
        std::vector<std::string> planted = {"savegame.dat.tmp"};
        const std::vector<std::string> names = scratchNames("savegame.dat");
        planted.insert(planted.end(), names.begin(), names.begin() + c.scratchLinks);
        for (std::size_t i = 0; i < planted.size(); ++i) {
            fs::create_symlink(i % 2 == 0 ? "mine/notes.txt" : "mine/new.txt", planted[i]);
        }
        saveAs(900, 4);
        EXPECT_FALSE(fs::is_symlink("savegame.dat"));
        EXPECT_EQ(readFile(), validFile(900, 4));
        for (const std::string& name : planted) {
            EXPECT_TRUE(fs::is_symlink(name)) << name;
        }
        std::ifstream notes("mine/notes.txt");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the player's own");
        EXPECT_FALSE(fs::exists("mine/new.txt"));
    }
}

// Games killed while saving leave their scratch files; the next save that
// holds the lock removes them, beside the file it saves (where a link points,
// for a save that is one), and nothing else: no other name, no link, no
// directory, and not the scratch file of a save going on without the lock.
TEST(SaveFile, LeftoverScratchFilesAreRemovedAndNothingElse) {
    namespace fs = std::filesystem;
    const std::vector<std::string> leftovers = {".29375.tmp", ".1.tmp", ".1-6.tmp",
                                                ".4194304-12.tmp"};
    const std::vector<std::string> others = {".notes.tmp",
                                             ".29375.tmp.bak",
                                             ".29375.tmp~",
                                             ".29375.TMP",
                                             ".-1.tmp",
                                             ".1-.tmp",
                                             ".-.tmp",
                                             ".1--2.tmp",
                                             ".1-2-3.tmp",
                                             ".12a.tmp",
                                             ".29375.unlocked.tmp",
                                             ".1-3.unlocked.tmp",
                                             ".tmp",
                                             "..tmp"};
    for (const char* save : {"savegame.dat", "scores/best.dat"}) {
        SCOPED_TRACE(save);
        ScratchDir scratch;
        fs::create_directory("scores");
        const bool linked = std::string(save) != "savegame.dat";
        if (linked) {
            fs::create_symlink(save, "savegame.dat");
        }
        std::ofstream(save, std::ios::binary) << "old";
        for (const std::string& end : leftovers) {
            std::ofstream(save + end) << "left";
        }
        for (const std::string& end : others) {
            std::ofstream(save + end) << "kept";
        }
        // Beside the link, not beside the file it leads to: no scratch of this save's.
        if (linked) {
            std::ofstream("savegame.dat.77.tmp") << "kept";
        }
        fs::create_directory(save + std::string(".5.tmp"));
        fs::create_symlink("gone.txt", save + std::string(".6.tmp"));
        saveAs(900, 4);
        EXPECT_EQ(readFile(), validFile(900, 4));
        for (const std::string& end : leftovers) {
            EXPECT_FALSE(fs::exists(save + end)) << end;
        }
        for (const std::string& end : others) {
            std::ifstream kept(save + end);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept") << end;
        }
        EXPECT_EQ(fs::exists("savegame.dat.77.tmp"), linked);
        EXPECT_TRUE(fs::is_directory(save + std::string(".5.tmp")));
        EXPECT_TRUE(fs::is_symlink(save + std::string(".6.tmp")));
    }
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
        {"chain ending in an absolute link", "scores/link.dat", "ABS/scores/best.dat",
         "scores/best.dat", true},
        {"link to a one-letter name", "b", nullptr, "b", true},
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
            std::string second = c.second;
            if (second.rfind("ABS/", 0) == 0) {
                second = (scratch.path / second.substr(4)).string();
            }
            fs::create_symlink(second, "scores/link.dat");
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
        EXPECT_EQ(strays(scratch.path / "scores", fs::path(c.target).filename().string()),
                  (c.second != nullptr ? std::vector<std::string>{"link.dat"}
                                       : std::vector<std::string>{}));
    }
}

// What the save's writes rest on: a new file only where nothing stands, and
// a write in place never through a link at the last step of its path.
TEST(SaveFile, NewFilesAndWritesInPlaceNeverGoThroughALink) {
    namespace fs = std::filesystem;
    ScratchDir scratch;
    std::ofstream("notes.txt") << "the player's own";
    fs::create_symlink("notes.txt", "to-notes");
    fs::create_symlink("new.txt", "to-new");
    for (const char* name : {"notes.txt", "to-notes", "to-new"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(createNewFile(name), nullptr);
    }
    for (const char* name : {"to-notes", "to-new"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(openInPlace(name), nullptr);
    }
    std::ifstream notes("notes.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notes), {}), "the player's own");
    EXPECT_FALSE(fs::exists("new.txt"));
}

// As many links as the system follows lead to the file; one more, or a loop,
// lead nowhere, and no link of the chain may become a file.
TEST(SaveFile, AChainOfLinksIsFollowedAsFarAsTheSystemGoesAndNoFurther) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        int links;  // savegame.dat, then hop1 ... up to the file "end.dat"
        bool loop;  // the last link points back at savegame.dat
        bool saved;
    };
    const Case cases[] = {
        {"40 links", 40, false, true},
        {"41 links", 41, false, false},
        {"a loop of two", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        std::vector<std::string> chain = {"savegame.dat"};
        for (int i = 1; i < c.links; ++i) {
            chain.push_back("hop" + std::to_string(i));
        }
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const bool last = i + 1 == chain.size();
            fs::create_symlink(last ? (c.loop ? chain[0] : "end.dat") : chain[i + 1], chain[i]);
        }
        std::ofstream("end.dat", std::ios::binary) << "old";
        saveAs(900, 4);
        for (const std::string& link : chain) {
            EXPECT_TRUE(fs::is_symlink(link)) << link;
        }
        EXPECT_EQ(fs::file_size("end.dat"), c.saved ? 16u : 3u);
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
