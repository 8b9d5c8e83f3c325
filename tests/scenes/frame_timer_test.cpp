#include "scenes/frame_timer.h"

#include <gtest/gtest.h>

#include "scenes/input_state.h"
#include "system/os_linux/clock.h"

namespace {

// A performance counter at 1 MHz that the test moves by hand.
class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::ClockSource source;
        source.performance_frequency = [this](int64_t* f) {
            *f = _frequency;
            return _frequency != 0;
        };
        source.performance_counter = [this](int64_t* c) {
            *c = _counter;
            // A counter that was read must move, as a real one does between two reads.
            _counter += _tick;
            return true;
        };
        os::SetClockSource(source);
    }
    void TearDown() override { os::ResetClockSource(); }

    void Advance(double seconds) { _counter += static_cast<int64_t>(seconds * 1e6); }

    int64_t _frequency = 1000000;
    int64_t _counter = 5000000;
    int64_t _tick = 0;
};

constexpr double kSmoothing = static_cast<double>(0.2f);

TEST_F(FrameTimerTest, FirstStepMeasuresTheWholeLoadingAndClampsIt) {
    FrameTimer timer;
    timer.SetClock();
    Advance(3.0);
    const double first = timer.Step();
    // Slot 1 holds the clamped quarter second; the sum runs in slot order 0 to 4.
    const double sum = 0.0001 + 0.25 + 0.0001 + 0.0001 + 0.0001;
    EXPECT_EQ(first, sum * kSmoothing);
    EXPECT_NE(first, sum * 0.2);
    EXPECT_EQ(timer.Current(), first);
}

TEST_F(FrameTimerTest, SmoothsOverTheLastFiveFrames) {
    FrameTimer timer;
    timer.SetClock();
    Advance(1.0);
    timer.Step();
    for (int i = 0; i < 20; ++i) {
        Advance(0.016);
        timer.Step();
    }
    EXPECT_NEAR(timer.Current(), 5 * 0.016 * kSmoothing, 1e-12);

    // One long frame is clamped to a quarter second and lifts the mean by 0.05 at most.
    const double before = timer.Current();
    Advance(3.0);
    const double after = timer.Step();
    EXPECT_NEAR(after, (4 * 0.016 + 0.25) * kSmoothing, 1e-12);
    EXPECT_LE(after - before, 0.05 + 1e-9);
}

TEST_F(FrameTimerTest, WaitsUntilTheCounterHasMoved) {
    FrameTimer timer;
    timer.SetClock();
    Advance(0.5);
    timer.Step();
    _tick = 3;  // the counter creeps forward only while it is read
    const double delta = timer.Step();
    EXPECT_NEAR(delta, (3 * 0.0001 + 0.25 + 3e-6) * kSmoothing, 1e-12);
}

TEST_F(FrameTimerTest, FallsBackToMillisecondsWithoutAFrequency) {
    _frequency = 0;
    _counter = 0;
    FrameTimer timer;
    timer.SetClock();
    _counter = 40;  // 40 ms on the fallback scale
    EXPECT_NEAR(timer.Step(), (0.04 + 4 * 0.0001) * kSmoothing, 1e-12);
}

TEST(InputStateTest, StillPointerKeepsMovementAtZeroAndFollowsTheFrame) {
    InputState input;
    for (int32_t frame = 1; frame <= 3; ++frame) {
        input.Update(frame);
        EXPECT_EQ(input.frame, frame);
        EXPECT_EQ(input.dx, 0);
        EXPECT_EQ(input.dy, 0);
    }
    input.x = 10;
    input.y = -4;
    input.Update(4);
    EXPECT_EQ(input.dx, 10);
    EXPECT_EQ(input.dy, -4);
    input.Update(5);
    EXPECT_EQ(input.dx, 0);
    EXPECT_EQ(input.prev_x, 10);
}

}  // namespace
