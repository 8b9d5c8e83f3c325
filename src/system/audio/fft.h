#pragma once

#include <cstddef>

struct kiss_fftr_state;

namespace audio {

// Magnitude spectrum of 2048 samples under a Hann window, scaled so that a full-scale sine peaks
// near 1 at its bin.
class Fft2048 {
public:
    static constexpr size_t kSize = 2048;
    static constexpr size_t kBins = kSize / 2;

    Fft2048();
    ~Fft2048();
    Fft2048(const Fft2048&) = delete;
    Fft2048& operator=(const Fft2048&) = delete;

    // samples: kSize values; magnitudes: kBins values, DC first.
    void Magnitudes(const float* samples, float* magnitudes);

private:
    kiss_fftr_state* _config;
    float _window[kSize];
    float _scale;
};

}  // namespace audio
