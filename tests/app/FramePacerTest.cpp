#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace {

TEST(FramePacer, WorkingVsyncIsLeftAlone) {
    FramePacer pacer;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(pacer.waitAfter(1.0f / 144.0f), 0.0f);
    }
    EXPECT_FALSE(pacer.isPacing());
}

TEST(FramePacer, FramesFasterThanAnyScreenStartPacing) {
    FramePacer pacer;
    for (int i = 0; i < FramePacer::fastFramesToPace - 1; ++i) {
        EXPECT_EQ(pacer.waitAfter(0.0005f), 0.0f);
    }
    EXPECT_FALSE(pacer.isPacing());
    pacer.waitAfter(0.0005f);
    EXPECT_TRUE(pacer.isPacing());
    EXPECT_FLOAT_EQ(pacer.waitAfter(0.004f), 1.0f / 60.0f - 0.004f);
    EXPECT_EQ(pacer.waitAfter(0.02f), 0.0f);
}

TEST(FramePacer, OnlyFramesFasterThanA400HzScreenCount) {
    // A 360 Hz screen's synced frames are left alone; 500 a second cannot be a screen.
    const struct {
        float frame;
        bool paces;
    } cases[] = {{1.0f / 360.0f, false}, {1.0f / 500.0f, true}};
    for (const auto& k : cases) {
        FramePacer pacer;
        for (int i = 0; i < 200; ++i) {
            pacer.waitAfter(k.frame);
        }
        EXPECT_EQ(pacer.isPacing(), k.paces) << k.frame;
    }
}

TEST(FramePacer, AWindowThatCannotSyncIsPacedAtOnce) {
    FramePacer pacer;
    pacer.forcePacing();
    EXPECT_TRUE(pacer.isPacing());
    EXPECT_FLOAT_EQ(pacer.waitAfter(0.004f), 1.0f / 60.0f - 0.004f);
}

TEST(FramePacer, AnOccasionalFastFrameDoesNotCount) {
    FramePacer pacer;
    for (int i = 0; i < 100; ++i) {
        pacer.waitAfter(i % 10 == 0 ? 0.007f : 0.0005f);
    }
    EXPECT_FALSE(pacer.isPacing());
}

}  // namespace
