#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The editor protocol over TCP: big-endian 32-bit integers, floats as their IEEE bit pattern in the
// same order, every message a one-byte command code and its payload.

inline constexpr uint16_t kSyncEditorPort = 1338;
inline constexpr std::string_view kSyncClientGreeting = "hello, synctracker!";
inline constexpr std::string_view kSyncEditorGreeting = "hello, demo!";

enum SyncCommandCode : uint8_t {
    SyncCmdSetKey = 0,
    SyncCmdDeleteKey = 1,
    SyncCmdGetTrack = 2,
    SyncCmdSetRow = 3,
    SyncCmdPause = 4,
    SyncCmdSaveTracks = 5,
};

// One command from the editor with the payload fields its code carries.
struct EditorCommand {
    uint8_t code = 0;
    uint32_t track = 0;
    int32_t row = 0;
    float value = 0.0f;
    int32_t type = 0;
    uint8_t flag = 0;
};

enum class EditorCommandResult {
    Ok,
    // A field did not arrive whole.
    Lost,
    // The code is none the editor sends; only the code is filled in.
    Unknown,
};

// Receives exactly size bytes into the destination; false when they do not arrive.
using SyncReceive = std::function<bool(void* destination, size_t size)>;

EditorCommandResult ReadEditorCommand(const SyncReceive& receive, EditorCommand* command);

std::vector<char> EncodeGetTrack(const std::string& name);
std::vector<char> EncodeSetRow(int32_t row);
