/*
 * Computes a windowed magnitude spectrum with kiss_fftr: the constructor builds the Hann window
 * and the scale from its sum once, and each Magnitudes call windows a copy of the samples,
 * transforms it and scales every bin.
 */
#include "system/audio/fft.h"

#include <kiss_fftr.h>

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace audio {

Fft2048::Fft2048() : _config(kiss_fftr_alloc(kSize, 0, nullptr, nullptr)) {
    if (_config == nullptr) throw std::bad_alloc();
    double window_sum = 0.0;
    for (size_t i = 0; i < kSize; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kSize);
        _window[i] = static_cast<float>(w);
        window_sum += w;
    }
    // A sine of amplitude A gives |X| = A x sum(w) / 2 at its bin.
    _scale = static_cast<float>(2.0 / window_sum);
}

Fft2048::~Fft2048() { kiss_fftr_free(_config); }

void Fft2048::Magnitudes(const float* samples, float* magnitudes) {
    std::vector<kiss_fft_scalar> input(kSize);
    std::vector<kiss_fft_cpx> output(kBins + 1);
    for (size_t i = 0; i < kSize; ++i) {
        const float s = samples[i];
        // Non-finite samples become zero, so one NaN cannot spread into every bin.
        input[i] = std::isfinite(s) ? s * _window[i] : 0.0f;
    }
    kiss_fftr(_config, input.data(), output.data());
    for (size_t i = 0; i < kBins; ++i) {
        magnitudes[i] = std::hypot(output[i].r, output[i].i) * _scale;
    }
}

}  // namespace audio
