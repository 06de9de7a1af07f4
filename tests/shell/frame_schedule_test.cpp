/*
 * Drives FrameSchedule with made-up times, so neither a window nor a real clock is needed. The
 * tests report input and drawn frames to the schedule, then ask whether a frame is still owed or
 * when the next may start.
 */
#include "shell/frame_schedule.h"

#include <gtest/gtest.h>

namespace {

using shell::FrameSchedule;

// Draws frames one period apart, without input, and returns how many were owed.
int frames_drawn_until_idle(FrameSchedule& schedule, int repaint_requests, double& now) {
    int frames = 0;
    // The limit turns a schedule that never goes idle into a wrong count instead of a hanging
    // test.
    while (schedule.frame_owed() && frames < 1000) {
        // With 10 requests, frames 0 to 9 each ask for another and frame 10 answers the last one,
        // which makes 11.
        schedule.frame_drawn(now, frames < repaint_requests);
        now += 0.02;
        ++frames;
    }
    return frames;
}

TEST(FrameSchedule, DrawsAFewFramesAfterInputOrWhileRepaintsAreRequestedThenWaits) {
    struct Case {
        const char* what;
        int repaint_requests;  // by the first frames after the input
        int frames;
    };
    const Case cases[] = {
        {"input alone", 0, FrameSchedule::kFramesAfterInput},
        {"a short animation", 1, FrameSchedule::kFramesAfterInput},
        {"an animation past the frames after input", 10, 11},
    };
    for (const Case& c : cases) {
        FrameSchedule schedule(1.0 / 60);
        double now = 0.0;
        schedule.input_arrived();
        EXPECT_EQ(frames_drawn_until_idle(schedule, c.repaint_requests, now), c.frames) << c.what;
        EXPECT_FALSE(schedule.frame_owed()) << c.what;
    }
}

TEST(FrameSchedule, StartsOwingFramesAndInputRenewsThem) {
    FrameSchedule schedule(1.0 / 60);
    double now = 0.0;
    EXPECT_EQ(frames_drawn_until_idle(schedule, 0, now), FrameSchedule::kFramesAfterInput);
    // A frame drawn while none is owed must not upset the count that the next input starts.
    schedule.frame_drawn(now, false);
    schedule.input_arrived();
    EXPECT_TRUE(schedule.frame_owed());
    schedule.frame_drawn(now, false);
    schedule.input_arrived();  // input in the middle starts the count again
    EXPECT_EQ(frames_drawn_until_idle(schedule, 0, now), FrameSchedule::kFramesAfterInput);
}

TEST(FrameSchedule, TheNextFrameStartsOnePeriodAfterTheLast) {
    FrameSchedule schedule(0.016);
    // Before any frame was drawn, the first one need not wait.
    EXPECT_EQ(schedule.next_frame_at(), 0.0);
    schedule.frame_drawn(5.0, true);
    EXPECT_DOUBLE_EQ(schedule.next_frame_at(), 5.016);
}

} // namespace
