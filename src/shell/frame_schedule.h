// When the frame loop draws. Frames follow input (and a few more, which ImGui needs to
// settle hover states and auto-sized windows), and keep coming while a frame asks for a
// repaint (an animation); otherwise the loop sleeps until the next event. Frames never start
// more often than the display refreshes, since vertical sync does not throttle everywhere.
#pragma once

namespace shell {

class FrameSchedule {
public:
    // Frames drawn after an event without waiting for another one.
    static constexpr int kFramesAfterInput = 3;

    explicit FrameSchedule(double frame_period) : frame_period_(frame_period) {}

    // An event arrived that may change what is drawn (the first frame counts as one).
    void input_arrived() { owed_ = kFramesAfterInput; }

    // A frame began at `now` (seconds) and asked, or did not ask, for a repaint.
    void frame_drawn(double now, bool repaint_requested) {
        next_frame_at_ = now + frame_period_;
        const int still_owed = owed_ > 0 ? owed_ - 1 : 0;
        owed_ = repaint_requested && still_owed == 0 ? 1 : still_owed;
    }

    // Whether the next frame is drawn without waiting for an event.
    bool frame_owed() const { return owed_ > 0; }

    // The earliest start of the next frame.
    double next_frame_at() const { return next_frame_at_; }

private:
    double frame_period_;
    double next_frame_at_ = 0.0;
    int owed_ = kFramesAfterInput;
};

} // namespace shell
