// The cost of one fixed update (12.5 ms of game time) on each screen, and the
// heap allocations it makes.

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchGame.h"
#include "Counting.h"
#include "gfx/AnimatedText.h"
#include "gfx/Animation.h"
#include "play/PlayScene.h"

namespace {

// One update timed by hand, for benchmarks that set up every iteration afresh.
void timedUpdate(benchmark::State& state, BenchGame& bench, AllocationTally& tally) {
    tally.begin();
    const auto start = std::chrono::steady_clock::now();
    bench.game.scene->update(bench.game);
    const auto stop = std::chrono::steady_clock::now();
    tally.end();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
}

void runIdleUpdates(benchmark::State& state) {
    Game& game = benchGame().game;
    AllocationTally tally;
    tally.begin();
    for (auto _ : state) {
        game.scene->update(game);
    }
    tally.end();
    tally.report(state);
}

void BM_UpdateTitle(benchmark::State& state) {
    benchGame().showTitle();
    runIdleUpdates(state);
}
BENCHMARK(BM_UpdateTitle);

void BM_UpdatePause(benchmark::State& state) {
    benchGame().showPause();
    runIdleUpdates(state);
}
BENCHMARK(BM_UpdatePause);

// At rest with the button up, settle passes that find nothing to move
// alternate with input steps that find no press.
void BM_UpdatePlayAtRest(benchmark::State& state) {
    benchGame().showPlay();
    runIdleUpdates(state);
}
BENCHMARK(BM_UpdatePlayAtRest);

// A drag in progress with nothing to clear yet: the line moves 2 pixels, and
// the nine floating texts of the clear before rise.
void BM_UpdatePlayDragging(benchmark::State& state) {
    BenchGame& bench = benchGame();
    PlayScene& scene = bench.showPlay();
    PlayState& play = scene.playState;
    armEightTileClear(scene, bench.input);
    AllocationTally tally;
    for (auto _ : state) {
        // Back to half a cell off alignment, so the group test never fires,
        // and the texts kept from finishing.
        for (int r = 0; r < 8; ++r) {
            play.tileSprite(0, r).setPosition(0.0f, 25.0f * r + 12.0f);
        }
        for (Animation* animation : play.animations) {
            static_cast<AnimatedText*>(animation)->elapsed = 0.0f;
        }
        timedUpdate(state, bench, tally);
    }
    tally.report(state);
    if (!play.dragging || play.score != 0) {
        state.SkipWithError("the scripted drag did not stay a drag");
    }
}
BENCHMARK(BM_UpdatePlayDragging)->UseManualTime();

// The heaviest update there is: an eight-tile clear with a level-up, with a
// full list of floating texts to step. Timed by hand around the update alone.
void BM_UpdatePlayWorst(benchmark::State& state) {
    BenchGame& bench = benchGame();
    PlayScene& scene = bench.showPlay();
    AllocationTally tally;
    for (auto _ : state) {
        armEightTileClear(scene, bench.input);
        timedUpdate(state, bench, tally);
        if (!eightTileClearHappened(scene.playState)) {
            state.SkipWithError("the scripted eight-tile clear did not happen");
            break;
        }
    }
    tally.report(state);
}
BENCHMARK(BM_UpdatePlayWorst)->UseManualTime();

}  // namespace
