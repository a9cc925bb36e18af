// The cost of one frame: the window cleared, the screen drawn through the
// 320x240 view into the 960x720 window and, with display=1, the frame shown
// (buffer swap); held=1 holds one SFML context lock across the frames, as the
// game's loop does. With display=0 the drawing is only waited for (glFinish):
// the software renderer rasterises on worker threads, so without a wait the
// measurement would stop before the pixels are done. Also the allocations of
// a steady-state frame, and of one whole pass of the main loop (events, one
// update, one shown frame). Wall-clock time is what counts here, so the
// benchmark library sizes its runs by it too (the renderer's threads do most
// of the work, and the benchmark thread's own CPU time is a fraction of it).

#include <benchmark/benchmark.h>

#include <SFML/OpenGL.hpp>
#include <memory>

#include "BenchGame.h"
#include "Counting.h"
#include "app/GlContextHold.h"
#include "play/PlayScene.h"

namespace {

// Frames before the measurement: the driver compiles its shaders and sizes
// its buffers on the first draws.
const int WARM_UP = 30;

void drawFrame(Game& game, bool show) {
    game.window.clear(sf::Color(0, 0, 0, 255));
    game.scene->draw(game.window);
    if (show) {
        game.window.display();
    }
    glFinish();
}

// SFML 2.5 takes a "transient context lock" around every texture bind, shader
// bind, uniform and render-texture display, and the outermost lock on a
// thread allocates its bookkeeping each time. The game's loop holds one lock
// throughout (GlContextHold); held=0 shows what a frame costs without it.
void drawFrames(benchmark::State& state) {
    Game& game = benchGame().game;
    const bool show = state.range(0) != 0;
    std::unique_ptr<GlContextHold> held(state.range(1) != 0 ? new GlContextHold : nullptr);
    for (int i = 0; i < WARM_UP; ++i) {
        drawFrame(game, show);
    }
    AllocationTally tally;
    tally.begin();
    for (auto _ : state) {
        drawFrame(game, show);
    }
    tally.end();
    tally.report(state);
}

void BM_FrameTitle(benchmark::State& state) {
    benchGame().showTitle();
    drawFrames(state);
}
BENCHMARK(BM_FrameTitle)
    ->ArgNames({"display", "held"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime();

void BM_FramePause(benchmark::State& state) {
    benchGame().showPause();
    drawFrames(state);
}
BENCHMARK(BM_FramePause)
    ->ArgNames({"display", "held"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime();

// The busiest play screen: all 64 tiles, the grab frame, the multiplier and
// progress counter, and the 18 floating texts of two eight-tile clears with
// their level-ups.
void BM_FramePlayBusiest(benchmark::State& state) {
    BenchGame& bench = benchGame();
    PlayScene& scene = bench.showPlay();
    armEightTileClear(scene, bench.input);
    bench.update(1);
    if (!eightTileClearHappened(scene.playState)) {
        state.SkipWithError("the scripted eight-tile clear did not happen");
        return;
    }
    fillBoardAtRest(scene.playState);
    scene.playState.selection.visible = true;
    drawFrames(state);
}
BENCHMARK(BM_FramePlayBusiest)
    ->ArgNames({"display", "held"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime();

// As Game::run does it: the window's context current and one lock held.
void runPasses(benchmark::State& state) {
    Game& game = benchGame().game;
    game.window.setActive(true);
    const GlContextHold hold;
    for (int i = 0; i < WARM_UP; ++i) {
        game.pass();
    }
    AllocationTally tally;
    tally.begin();
    for (auto _ : state) {
        game.pass();
    }
    tally.end();
    tally.report(state);
}

void BM_PassTitle(benchmark::State& state) {
    benchGame().showTitle();
    runPasses(state);
}
BENCHMARK(BM_PassTitle)->UseRealTime();

void BM_PassPlayAtRest(benchmark::State& state) {
    benchGame().showPlay();
    runPasses(state);
}
BENCHMARK(BM_PassPlayAtRest)->UseRealTime();

}  // namespace
