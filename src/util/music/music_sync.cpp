// Music's sync side: the sync device it owns, the callbacks the editor drives the clock through, and
// the registry of named sync values.
#include "util/music/music.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "system/audio/audio.h"
#include "util/exit/exit.h"
#include "util/music/sync/data_file_track.h"

namespace {

const char* const kSyncTrackerBase = "data/sync_tracker/";

// The instance the editor's commands act on; set while one exists.
Music* current_music = nullptr;

void MusicSyncPause(void* /*data*/, int32_t flag) {
    if (current_music == nullptr) return;
    if ((flag != 0) != current_music->_paused) current_music->TogglePause();
}

void MusicSyncSetRow(void* /*data*/, int32_t row) {
    if (current_music == nullptr) return;
    Music& music = *current_music;
    const double seconds_per_row = 60.0 / (music._rows_per_beat * music._bpm);
    music.SetPositionSeconds((row - music._rows_per_beat * music._beat_offset) * seconds_per_row);
}

int MusicSyncIsPlaying(void* /*data*/) {
    if (current_music == nullptr) return 0;
    if (current_music->IsSilentClock()) return !current_music->_paused;
    return audio::ChannelIsActive(current_music->_stream) == audio::kActivePlaying;
}

constexpr SyncCallbacks kMusicSyncCallbacks{&MusicSyncPause, &MusicSyncSetRow, &MusicSyncIsPlaying};

// floor(row) as the row number the editor gets; rows beyond 32 bits stay at its ends.
int32_t WholeRow(double row) {
    if (std::isnan(row)) return 0;
    const double floored = std::floor(row);
    if (floored <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (floored >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(floored);
}

}  // namespace

void Music::CreateSyncDevice(const std::string& host) {
    current_music = this;
    const bool client = _sync_client != 0;
    _sync_device = std::make_unique<SyncDevice>(kSyncTrackerBase, client, client ? StdioSyncIo() : DataFileSyncIo(),
                                                kMusicSyncCallbacks);
    if (_sync_device->Connect(host) != 0) {
        ExitMsgFmt(__FILE__, __LINE__, "Sync tracker failed to connect to host {}:{}", host, sync_editor_port);
    }
}

void Music::UpdateSyncDevice() {
    if (_sync_device->Update(WholeRow(GetRow()), this) != 0) _sync_device->Connect("localhost");
}

void Music::DestroySyncDevice() {
    if (_sync_device->SaveTrackFiles() != 0) {
        ShowMessage("Failed to save sync tracks!", "Failed to save sync tracks, check your directory structure!");
    }
    _sync_device.reset();
    if (current_music == this) current_music = nullptr;
}

void Music::AddSyncTrack(const std::string& name, float default_value, bool use_tracker) {
    for (const SyncValue& value : _sync_values) {
        if (value.name == name) return;
    }
    SyncValue value{nullptr, name, default_value};
    if (use_tracker) {
        value.track = _sync_device->GetTrack(name, default_value);
        if (value.track == nullptr) ExitMsgFmt(__FILE__, __LINE__, "Failed to open track {}!", name);
    }
    _sync_values.push_back(std::move(value));
}

float Music::GetSyncValue(const std::string& name) {
    for (const SyncValue& value : _sync_values) {
        if (value.name != name) continue;
        if (value.track == nullptr) return value.default_value;
        // Keys take effect a little ahead of their exact time.
        return value.track->GetValue(GetRow() + 0.03);
    }
    throw std::runtime_error("Can't find sync value for " + name);
}

int32_t Music::GetSyncInt(const std::string& name) {
    const float value = GetSyncValue(name);
    // Truncated toward zero; values no int holds stay at its ends, NaN gives 0.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

bool Music::GetSyncBool(const std::string& name) { return GetSyncValue(name) > 0.5f; }

glm::vec3 Music::GetSyncVec3(const std::string& prefix, const std::string& a, const std::string& b,
                             const std::string& c) {
    // Looked up last to first, so a missing name is reported in that order.
    const float z = GetSyncValue(prefix + c);
    const float y = GetSyncValue(prefix + b);
    const float x = GetSyncValue(prefix + a);
    return glm::vec3(x, y, z);
}
