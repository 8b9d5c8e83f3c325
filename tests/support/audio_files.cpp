/*
 * Helpers that load the committed test tones from the source tree and make damaged copies of their
 * bytes. Probe runs ffprobe on a file and fills a ProbedStream from the key=value lines it prints
 * for the first audio stream.
 */
#include "support/audio_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace audio_test {

std::string TonePath(const std::string& name) { return std::string(ZORVANE_SOURCE_DIR) + "/tests/data/audio/" + name; }

std::vector<char> ReadTone(const std::string& name) {
    std::ifstream in(TonePath(name), std::ios::binary);
    // A tone that cannot be opened fails loudly instead of yielding empty bytes.
    if (!in) throw std::runtime_error("missing test tone " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixed seed makes the noise identical on every run. Bounding the loop by the buffer size lets
// the default to of SIZE_MAX mean "to the end", and a from at or past the end leaves the bytes
// unchanged.
std::vector<char> WithNoise(std::vector<char> bytes, size_t from, size_t to) {
    uint32_t state = 0x2545F491u;
    for (size_t i = from; i < std::min(to, bytes.size()); ++i) {
        // xorshift32
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 8 bits of the state become the noise byte.
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::vector<char> WithEveryNthByteFlipped(std::vector<char> bytes, size_t n, size_t first) {
    // An n of 0 would never advance i, so callers must pass n of at least 1.
    for (size_t i = first; i < bytes.size(); i += n) bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

ProbedStream Probe(const std::string& path) {
    // The path is put in single quotes for the shell; -v error keeps ffprobe's informational
    // banner out of the output.
    const std::string command = "ffprobe -v error -select_streams a:0 -show_entries "
                                "stream=sample_rate,channels,duration,duration_ts -of default=noprint_wrappers=1 '" +
                                path + "'";
    // pclose, as the deleter, closes the pipe on every exit from the function, including the
    // throws below.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run ffprobe");
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;

    ProbedStream probed;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // A value that is not a number makes stoi, stod or stoll throw std::invalid_argument; keys
        // that are not listed are ignored.
        if (key == "sample_rate") probed.sample_rate = std::stoi(value);
        if (key == "channels") probed.channels = std::stoi(value);
        if (key == "duration") probed.duration = std::stod(value);
        if (key == "duration_ts") probed.duration_ts = std::stoll(value);
    }
    // A sample rate still at 0 means ffprobe printed no sample_rate line, which is treated as a
    // file with no audio stream.
    if (probed.sample_rate == 0) throw std::runtime_error("ffprobe found no audio in " + path);
    return probed;
}

}  // namespace audio_test
