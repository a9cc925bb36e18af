// Saves on a slow disk: each save is a program of its own (brimvex_save_once),
// whose flush the preloaded brimvex_fsync_stall holds up for seconds, as a USB
// stick, a network home or a busy disk does. Two games saving meanwhile keep
// the better record; games killed while saving in a sandbox, where every game
// has the same process id, leave nothing that stops the next save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/SaveRecord.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Record = std::pair<std::int32_t, std::int32_t>;  // score, level

// A save waits 3.5 s at most for the lock; a flush stalled 2 s longer
// outlasts that wait, so another save goes on without the lock meanwhile.
const int STALL_MS = 5500;
// A flush that stalls until the test ends the save itself.
const int STALL_FOR_GOOD_MS = 600000;
const char* const MARK = "flush-reached";

// How the save's flush stalls: not at all, or for that long after making MARK.
struct Stall {
    int millis;
};
const Stall NO_STALL{0};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Record recordOnDisk() {
    const std::string bytes = readText("savegame.dat");
    Record record{-1, -1};
    EXPECT_EQ(bytes.size(), SaveRecord::size);
    EXPECT_TRUE(SaveRecord::decode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size(), record.first, record.second));
    return record;
}

void writeRecord(Record record) {
    const SaveRecord::Bytes bytes = SaveRecord::encode(record.first, record.second);
    std::ofstream("savegame.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// In a sandbox, as containers and sandboxes give: a PID namespace of its own,
// where the save is process 1, and which ends with the unshare that made it.
const std::vector<std::string> SANDBOX = {"unshare", "-r",           "-p",
                                          "-f",      "--kill-child", "--mount-proc"};

// A save under way in a process of its own, ended by force if the test
// leaves before it has ended.
class Save {
public:
    Save(Record record, Stall stall, bool sandboxed = false);
    ~Save() { kill(); }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;

    // Waits for the save to end; the record it holds in memory afterwards.
    Record finish();
    void kill();

private:
    pid_t pid;
    int out;  // what it prints
};

Save::Save(Record record, Stall stall, bool sandboxed) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (stall.millis > 0) {
            setenv("LD_PRELOAD", BRIMVEX_FSYNC_STALL, 1);
            setenv("BRIMVEX_FSYNC_STALL_MS", std::to_string(stall.millis).c_str(), 1);
            setenv("BRIMVEX_FSYNC_MARK", MARK, 1);
        }
        std::vector<std::string> words = sandboxed ? SANDBOX : std::vector<std::string>{};
        words.insert(words.end(), {BRIMVEX_SAVE_ONCE, std::to_string(record.first),
                                   std::to_string(record.second)});
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(&word[0]);
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    out = fds[0];
}

Record Save::finish() {
    std::string printed;
    char buffer[64];
    ssize_t length;
    while ((length = read(out, buffer, sizeof buffer)) > 0) {
        printed.append(buffer, static_cast<std::size_t>(length));
    }
    close(out);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    Record held{-1, -1};
    std::sscanf(printed.c_str(), "%d %d", &held.first, &held.second);
    return held;
}

void Save::kill() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out);
        pid = -1;
    }
}

// Whether the save has reached its flush within half a minute.
bool flushReached() {
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(MARK)) {
            fs::remove(MARK);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The lock of the save's directory, held as another game's save holds it.
class LockHolder {
public:
    LockHolder() : fd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(fd, LOCK_EX), 0);
    }
    ~LockHolder() { release(); }
    void release() {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }

private:
    int fd;
};

std::vector<std::string> namesBesideTheSave() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "savegame.dat") {
            names.push_back(name);
        }
    }
    return names;
}

struct Race {
    const char* name;
    bool stalledWithoutLock;  // another game holds the lock when the stalled save starts
    Record stalled;           // the save whose flush stalls
    Record other;             // the save made meanwhile
};

// Names the case in the test's name, not its bytes.
void PrintTo(const Race& race, std::ostream* out) {
    *out << race.name;
}

class TwoSavesOnASlowDisk : public ::testing::TestWithParam<Race> {};

// The stalled save starts first; the other saves while its flush stalls.
TEST_P(TwoSavesOnASlowDisk, TheBetterRecordIsOnDiskAtTheEnd) {
    const Race& race = GetParam();
    ScratchDir scratch;
    writeRecord({100, 1});
    LockHolder another;
    if (!race.stalledWithoutLock) {
        another.release();
    }
    Save stalled(race.stalled, Stall{STALL_MS});
    ASSERT_TRUE(flushReached());
    another.release();
    const Record other = Save(race.other, NO_STALL).finish();
    const Record best = race.stalled.first > race.other.first ? race.stalled : race.other;
    EXPECT_EQ(other, race.other);
    EXPECT_EQ(stalled.finish(), best);
    EXPECT_EQ(recordOnDisk(), best);
    EXPECT_EQ(namesBesideTheSave(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoSavesOnASlowDisk,
    ::testing::Values(
        Race{"StalledHolderOfTheLockThenABetterSaveWithoutIt", false, {100, 1}, {500, 7}},
        Race{"StalledSaveWithoutTheLockThenABetterHolderOfIt", true, {100, 1}, {500, 7}},
        Race{"BetterStalledHolderOfTheLockThenALowerSaveWithoutIt", false, {500, 7}, {200, 3}}),
    [](const ::testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

bool sandboxesWork() {
    return std::system("unshare -r -p -f --mount-proc true > /dev/null 2>&1") == 0;
}

ino_t inode(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0 ? info.st_ino : 0;
}

TEST(SlowDisk, InASandboxSavesKilledWhileSavingLeaveNothingThatStopsTheNext) {
    if (!sandboxesWork()) {
        GTEST_SKIP() << "unshare -r -p -f --mount-proc cannot make a PID namespace here";
    }
    ScratchDir scratch;
    writeRecord({100, 1});
    // What stands beside the save and must stay: the player's own file, a
    // link planted at a scratch name (the first the sandboxed games try),
    // and a save going on without the lock, its flush stalled throughout.
    std::ofstream("savegame.dat.notes.tmp") << "the player's notes";
    std::ofstream("notes.txt") << "the player's own";
    fs::create_symlink("notes.txt", "savegame.dat.1.tmp");
    std::ofstream("savegame.dat.29375.tmp") << "left by a game killed before";
    LockHolder another;
    Save unlocked({300, 2}, Stall{STALL_FOR_GOOD_MS}, true);
    ASSERT_TRUE(flushReached());
    another.release();
    std::vector<std::string> unlockedScratch;
    for (const std::string& name : namesBesideTheSave()) {
        if (name.size() > 13 && name.compare(name.size() - 13, 13, ".unlocked.tmp") == 0) {
            unlockedScratch.push_back(name);
        }
    }
    ASSERT_EQ(unlockedScratch.size(), 1u);
    const std::string unlockedBytes = readText(unlockedScratch[0]);
    const ino_t unlockedInode = inode(unlockedScratch[0].c_str());

    for (int kill = 0; kill < 10; ++kill) {
        Save save({200 + kill, 3}, Stall{STALL_FOR_GOOD_MS}, true);
        ASSERT_TRUE(flushReached()) << "save " << kill;
        save.kill();
    }
    const ino_t before = inode("savegame.dat");
    EXPECT_EQ(Save({900, 4}, NO_STALL, true).finish(), Record(900, 4));

    EXPECT_EQ(recordOnDisk(), Record(900, 4));
    EXPECT_NE(inode("savegame.dat"), before) << "the save was written in place";
    const std::regex scratchName(R"(savegame\.dat\.[0-9]+(-[0-9]+)?\.tmp)");
    for (const std::string& name : namesBesideTheSave()) {
        EXPECT_FALSE(std::regex_match(name, scratchName) && !fs::is_symlink(name)) << name;
    }
    EXPECT_EQ(readText("savegame.dat.notes.tmp"), "the player's notes");
    EXPECT_EQ(fs::read_symlink("savegame.dat.1.tmp"), "notes.txt");
    EXPECT_EQ(readText("notes.txt"), "the player's own");
    EXPECT_EQ(readText(unlockedScratch[0]), unlockedBytes);
    EXPECT_EQ(inode(unlockedScratch[0].c_str()), unlockedInode);
    unlocked.kill();
}

}  // namespace
