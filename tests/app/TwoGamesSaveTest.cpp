// Two games saving into one directory at the same moments, each in a loop of
// ever higher scores, while a third process reads the file as a starting game
// would: every read must find one whole record, and the best score on disk
// may only ever grow.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "support/ScratchDir.h"

namespace {

// Every record keeps level = score + LEVEL_GAP, so one stitched from two
// writes is caught even if its check word held.
const std::int32_t LEVEL_GAP = 1000;
const std::int32_t SAVES_EACH = 500;
const useconds_t PAUSE_MICROS = 500;

std::vector<unsigned char> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// One game's saves: first + 2, first + 4, ... so the two games' scores
// interleave. The child only saves and leaves through _exit: it touches
// neither the display nor the sound device, nor the parent's scratch directory.
pid_t startSaving(Game& game, std::int32_t first) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    for (std::int32_t n = 1; n <= SAVES_EACH; ++n) {
        game.hiscore = first + 2 * n;
        game.hilevel = game.hiscore + LEVEL_GAP;
        game.writeSave();
        // A game saves when it is closed or left, never twice in a row: with
        // no gap at all, the other could wait out the lock's whole wait and
        // save without it.
        usleep(PAUSE_MICROS);
    }
    _exit(0);
}

bool stillSaving(pid_t child, bool& ok) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0) {
        return true;
    }
    ok = ok && done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return false;
}

TEST(TwoGamesSaving, EveryReadFindsAWholeRecordAndTheBestNeverShrinks) {
    ScratchDir scratch;
    Game game(false, 0.0125f);
    game.hilevel = LEVEL_GAP;
    game.writeSave();
    const pid_t first = startSaving(game, 0);
    const pid_t second = startSaving(game, 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int reads = 0;
    int broken = 0;
    int shrunk = 0;
    std::int32_t best = 0;
    bool firstRuns = true;
    bool secondRuns = true;
    bool ended = true;
    while (firstRuns || secondRuns) {
        const std::vector<unsigned char> bytes = readAll("savegame.dat");
        std::int32_t score = 0;
        std::int32_t level = 0;
        ++reads;
        if (bytes.size() != SaveRecord::size ||
            !SaveRecord::decode(bytes.data(), bytes.size(), score, level) ||
            level != score + LEVEL_GAP) {
            ++broken;
        } else if (score < best) {
            ++shrunk;
        } else {
            best = score;
        }
        firstRuns = firstRuns && stillSaving(first, ended);
        secondRuns = secondRuns && stillSaving(second, ended);
    }
    std::printf("two games saving: %d reads, %d not a whole record, %d lower than one before\n",
                reads, broken, shrunk);
    EXPECT_TRUE(ended);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(shrunk, 0);
    Game after(false, 0.0125f);
    after.readSave();
    EXPECT_EQ(after.hiscore, 1 + 2 * SAVES_EACH);
    EXPECT_EQ(after.hilevel, after.hiscore + LEVEL_GAP);
}

}  // namespace
