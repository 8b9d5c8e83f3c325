/*
 * Builds the load-time spectrum table: one 1024-bin FFT per sixteenth of a beat over the song's
 * length, read in order from the music.
 */
#include "scenes/scene_qxstrain/fft_snapshots.h"

#include "util/log/log.h"
#include "util/music/music.h"

namespace qxstrain {

size_t fft_snapshot_count(double length_seconds, double bpm) {
    // seconds × bpm / 60 gives beats, and × 16 gives rows, so seconds × bpm × 0.2667; the +1 keeps
    // an entry for the very end. 60 s at 120 bpm gives 1921.
    return static_cast<size_t>(length_seconds * bpm * 0.26666666666666666 + 1.0);
}

std::vector<FftSnapshot> take_fft_snapshots(Music& music) {
    const size_t count = music.IsSilentClock() ? 0 : fft_snapshot_count(music.GetLengthSeconds(), music._bpm);
    LogVerbose("Total beats {}, snapshots: {}", music.GetLengthSeconds() * music._bpm / 60.0, count);
    std::vector<FftSnapshot> snapshots(count, FftSnapshot{});
    LogVerbose("Allocated");
    LogVerbose("BPM is {}", music._bpm);
    // Entry i is sampled at beat i / 16, the same index the act gets from beat × 16.
    for (size_t i = 0; i < count; ++i) music.GetFFT(snapshots[i].data(), static_cast<float>(i) * 0.0625f);
    LogVerbose("Got them ffts");
    return snapshots;
}

}  // namespace qxstrain
