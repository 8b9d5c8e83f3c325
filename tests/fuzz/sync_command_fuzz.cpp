// libFuzzer target: editor commands from arbitrary bytes, parsed and applied to a player device
// with three tracks until a command drops the connection. Keys must stay sorted, an accepted set-key
// must be found on its row afterwards exactly as sent (type and value bits, NaN included), an accepted
// delete-key must leave the row empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/music/sync/data_file_track.h"
#include "util/music/sync/sync_device.h"

namespace {

// Every track file holds no keys, so each track starts with its default's step key.
void* OpenEmptyTrack(const char* /*path*/, const char* /*mode*/) {
    return new TrackFileReader{std::vector<char>(4, 0), 0};
}

void Pause(void* /*data*/, int32_t /*flag*/) {}
void SetRow(void* /*data*/, int32_t /*row*/) {}
int IsPlaying(void* /*data*/) { return 1; }

void CheckKeys(const SyncDevice& device) {
    for (const auto& track : device.Tracks()) {
        const std::vector<SyncTrackKey>& keys = track->Keys();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i > 0 && keys[i].row <= keys[i - 1].row) std::abort();
        }
        track->GetValue(static_cast<double>(keys.empty() ? 0 : keys.front().row) + 0.5);
    }
}

}  // namespace

void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { std::abort(); }
void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A player never saves, so the save command writes nothing here.
    SyncDevice device("data/sync_tracker/", false, SyncIo{&OpenEmptyTrack, &DataFileTrackRead, &DataFileTrackClose},
                      SyncCallbacks{&Pause, &SetRow, &IsPlaying});
    for (const char* name : {"a", "b", "c"}) {
        if (device.GetTrack(name, 1.0f) == nullptr) std::abort();
    }

    size_t position = 0;
    const SyncReceive receive = [&](void* destination, size_t wanted) {
        if (size - position < wanted) return false;
        std::memcpy(destination, data + position, wanted);
        position += wanted;
        return true;
    };
    for (;;) {
        EditorCommand command;
        if (ReadEditorCommand(receive, &command) != EditorCommandResult::Ok) break;
        if (device.HandleCommand(command, nullptr) != 0) break;
        if (command.code == SyncCmdSetKey || command.code == SyncCmdDeleteKey) {
            size_t on_row = 0;
            bool stored = false;
            for (const SyncTrackKey& key : device.Tracks().at(command.track)->Keys()) {
                on_row += key.row == command.row;
                stored |= key.row == command.row && key.type == command.type &&
                          std::memcmp(&key.value, &command.value, sizeof(float)) == 0;
            }
            if (on_row != (command.code == SyncCmdSetKey ? 1u : 0u)) std::abort();
            if (command.code == SyncCmdSetKey && !stored) std::abort();
        }
        CheckKeys(device);
    }
    return 0;
}
