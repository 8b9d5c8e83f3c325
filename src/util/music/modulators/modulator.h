#pragma once

#include <cstdint>
#include <vector>

struct ControllerList;

enum class ModulatorType : int32_t { ADSR = 0, LFO = 1, Arp = 2 };

// Turns the press and release history of one key into a number at a beat. All times in beats.
class Modulator {
public:
    virtual ~Modulator() = default;
    Modulator(const Modulator&) = delete;
    Modulator& operator=(const Modulator&) = delete;

    // last_release and last_press are -1 when there is none; a key is held while its last release
    // is below its last press. The tempo is passed for modulators that want it.
    virtual double GetValue(double bpm, double beat, double last_release, double last_press) const = 0;

    // The controller template: the latest change of the controller at or before the beat picks a
    // range, and the range's period replaces _period until another change picks another.
    void ApplyControllerTemplate(const ControllerList& controller, double beat);

    int32_t _controller = -1;
    ModulatorType _type;
    double _period = 0.0;
    std::vector<uint8_t> _range_min;
    std::vector<uint8_t> _range_max;
    std::vector<double> _range_period;

protected:
    explicit Modulator(ModulatorType type) : _type(type) {}
};

// 4 x numerator / denominator beats, 2/3 of it for a triplet; 0 for a denominator of 0.
double NoteLengthBeats(int32_t numerator, int32_t denominator, bool triplet);
