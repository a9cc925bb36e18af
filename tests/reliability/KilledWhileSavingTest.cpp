// A child process writes the save file in a tight loop and is killed with
// SIGKILL at a random moment, again and again: afterwards "savegame.dat" must
// always be one whole record, the old one or one the child wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "app/SaveRecord.h"
#include "support/ScratchDir.h"
#include "support/TestGame.h"

namespace {

// Every record the child writes keeps level = score - LEVEL_GAP, so a file
// stitched from two different writes is caught even if its check word held.
const std::int32_t LEVEL_GAP = 1000;

int runsFromEnvironment() {
    const char* runs = std::getenv("BRIMVEX_KILL_RUNS");
    return runs != nullptr ? std::atoi(runs) : 300;
}

std::vector<unsigned char> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

[[noreturn]] void saveForever(Game& game, std::int32_t from) {
    for (std::int32_t score = from + 1;; ++score) {
        game.hiscore = score;
        game.hilevel = score - LEVEL_GAP;
        game.writeSave();
    }
}

TEST(KilledWhileSavingTest, SaveFileIsAlwaysOldOrNewAndWhole) {
    ScratchDir scratch;
    TestGame tg;
    tg.game.hiscore = LEVEL_GAP;
    tg.game.hilevel = 0;
    tg.game.writeSave();

    std::mt19937 random(987654u);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const int runs = runsFromEnvironment();
    std::int32_t last = LEVEL_GAP;
    int kept = 0;
    int replaced = 0;
    for (int run = 0; run < runs; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            saveForever(tg.game, last);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;

        const std::vector<unsigned char> bytes = readAll("savegame.dat");
        ASSERT_EQ(bytes.size(), SaveRecord::size) << "run " << run;
        std::int32_t score = 0;
        std::int32_t level = 0;
        ASSERT_TRUE(SaveRecord::decode(bytes.data(), bytes.size(), score, level)) << "run " << run;
        ASSERT_EQ(level, score - LEVEL_GAP) << "run " << run << ": record from two writes";
        ASSERT_GE(score, last) << "run " << run << ": an older record came back";

        // The game itself must read it back the same way.
        tg.game.hiscore = 0;
        tg.game.hilevel = 0;
        tg.game.readSave();
        ASSERT_EQ(tg.game.hiscore, score);
        ASSERT_EQ(tg.game.hilevel, level);

        (score == last ? kept : replaced) += 1;
        last = score;
    }
    std::printf("killed while saving: %d kills, %d left the old file, %d a new one, 0 broken\n",
                runs, kept, replaced);
}

}  // namespace
