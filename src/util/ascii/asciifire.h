#pragma once

#include <array>
#include <cstdint>

class AsciiEngine;

// A fire simulation at three times the grid's width and twice its height (240 x 100 heat bytes,
// row 99 the fuel row), stepped every 16 ms of the millisecond counter and shown as characters
// and colours that rise with the heat. It reseeds the run-time generator (os::srand) when built and
// at every step.
class AsciiFire {
public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 100;
    static constexpr int kMaxStepsPerUpdate = 5;

    explicit AsciiFire(AsciiEngine* engine);

    // Runs the steps that are due (at most 5; a longer backlog is dropped), then writes the cells.
    void Update();

    // The next Update of any fire starts the step clock again (the mark is shared by all).
    static void ResetStepMark();

    // [row][column], row 0 at the top.
    std::array<std::array<uint8_t, kWidth>, kHeight> _heat{};
    int32_t _sparks = 25;
    // Added to the divisor of the diffusion: larger values cool faster.
    double _decay_value = 0.5;
    // _decay_value moves towards it by _decay_speed a step.
    double _decay_target = 0.25;
    double _decay_speed = 0.002;
    // Low four bits foreground, high four bits background, by heat level.
    std::array<uint8_t, 25> _ramp = {0,  4,  12, 12, 12, 12, 12, 14, 14, 14, 14, 14, 14,
                                     14, 14, 14, 15, 15, 15, 15, 15, 15, 15, 15, 15};
    // The heat per cell of the 80 x 50 grid ([row][column]): the sum of its 3 x 2 block divided by
    // 6, 0 to 255, 0 meaning no fire. Refreshed with the cells at every Update.
    std::array<std::array<uint8_t, 80>, 50> _average_heat{};

private:
    // Decay, diffusion, sparks.
    void Step();
    void WriteCells();

    AsciiEngine* _engine;
};
