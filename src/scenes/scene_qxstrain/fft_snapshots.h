#pragma once

#include <array>
#include <cstddef>
#include <vector>

class Music;

// The spectrum of the whole song, analysed once at load time so that the spectrogram's past rows
// are copied instead of decoded: entry i holds the 1024 magnitudes at beat i / 16.
namespace qxstrain {

inline constexpr size_t kFftBins = 1024;
using FftSnapshot = std::array<float, kFftBins>;

// One entry per sixteenth of a beat over a song of that many seconds, plus one.
size_t fft_snapshot_count(double length_seconds, double bpm);

// The table for the music. The silent clock has no spectrum and its length would ask for
// gigabytes: it gets no entries.
std::vector<FftSnapshot> take_fft_snapshots(Music& music);

}  // namespace qxstrain
