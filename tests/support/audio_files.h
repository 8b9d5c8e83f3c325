#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The committed test tones (made by tools/make_test_tones.py) and what ffprobe says about them.
namespace audio_test {

// "tests/data/audio/<name>" below the source tree.
std::string TonePath(const std::string& name);
std::vector<char> ReadTone(const std::string& name);
// The bytes with those from offset from up to (not including) to replaced by noise, the same on
// every run; to past the end stops at the end.
std::vector<char> WithNoise(std::vector<char> bytes, size_t from, size_t to = SIZE_MAX);
// The bytes with every nth one from offset first on inverted, as a faulty copy leaves them.
std::vector<char> WithEveryNthByteFlipped(std::vector<char> bytes, size_t n, size_t first);

struct ProbedStream {
    int sample_rate = 0;
    int channels = 0;
    double duration = 0.0;      // seconds
    long long duration_ts = 0;  // in the stream's time base
};
// Asks ffprobe about the first audio stream of the file.
ProbedStream Probe(const std::string& path);

}  // namespace audio_test
