// libFuzzer target: the track-file reader on arbitrary file contents, through the player's
// in-memory reader. A file it accepts must hold its keys in ascending row order and encode back to
// the bytes it was read from, type bytes and value bits included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/music/sync/data_file_track.h"
#include "util/music/sync/track_file.h"

namespace {

const uint8_t* input_data = nullptr;
size_t input_size = 0;

void* OpenInput(const char* /*path*/, const char* /*mode*/) {
    if (input_size == 0) return nullptr;
    return new TrackFileReader{std::vector<char>(input_data, input_data + input_size), 0};
}

}  // namespace

// The asset store is not used; nothing here may end the process.
void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { std::abort(); }
void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input_data = data;
    input_size = size;
    const SyncIo io{&OpenInput, &DataFileTrackRead, &DataFileTrackClose};
    std::vector<SyncTrackKey> keys;
    std::string error;
    if (!ReadTrackFile(io, "data/sync_tracker/_fuzz.track", &keys, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].row <= keys[i - 1].row) std::abort();
    }
    const std::vector<char> encoded = EncodeTrackFile(keys);
    if (encoded.size() > size || std::memcmp(encoded.data(), data, encoded.size()) != 0) std::abort();
    return 0;
}
