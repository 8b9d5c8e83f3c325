#include "util/music/sync/sync_device.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "system/os_linux/clock.h"
#include "util/log/log.h"

uint16_t sync_editor_port = kSyncEditorPort;

namespace {

// A receive takes up to about a thousand set keys.
constexpr size_t kReceiveChunkSize = 16 * 1024;
// Small enough to merge into a track of half a million keys in about a millisecond.
constexpr size_t kKeysPerMerge = 4096;

bool sockets_started = false;

// The performance counter in milliseconds, so that tests can move the budget's clock.
double CounterMs() {
    int64_t count = 0;
    int64_t frequency = 0;
    os::QueryPerformanceCounter(&count);
    os::QueryPerformanceFrequency(&frequency);
    return frequency > 0 ? static_cast<double>(count) / static_cast<double>(frequency) * 1000.0 : 0.0;
}

}  // namespace

SyncDevice::SyncDevice(std::string base, bool client_mode, SyncIo io, SyncCallbacks callbacks)
    : _base(std::move(base)), _io(io), _client_mode(client_mode), _callbacks(callbacks) {}

SyncDevice::~SyncDevice() { CloseConnection(); }

void SyncDevice::CloseConnection() {
    net::closesocket(_sock);
    _sock = net::INVALID_SOCKET;
    // A command cut off belongs to the connection that is gone.
    _received.Clear();
}

bool SyncDevice::Send(const std::vector<char>& message) {
    if (net::SendAll(_sock, message.data(), message.size())) return true;
    CloseConnection();
    return false;
}

int SyncDevice::Connect(const std::string& host) {
    if (!_client_mode) return 0;
    CloseConnection();
    if (!sockets_started) {
        if (net::WSAStartup() != 0) return -1;
        sockets_started = true;
    }

    const auto started = std::chrono::steady_clock::now();
    const net::SOCKET sock = net::ConnectTcp(host, sync_editor_port, kConnectTimeoutMs, _receive_timeout_ms);
    if (sock == net::INVALID_SOCKET) return -1;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const int greeting_ms = static_cast<int>(std::max<int64_t>(kConnectTimeoutMs - spent, 0));
    char reply[kSyncEditorGreeting.size()];
    if (!net::SendAll(sock, kSyncClientGreeting.data(), kSyncClientGreeting.size()) ||
        !net::RecvAllWithin(sock, reply, sizeof(reply), greeting_ms) ||
        std::string_view(reply, sizeof(reply)) != kSyncEditorGreeting) {
        net::closesocket(sock);
        return -1;
    }

    _sock = sock;
    for (const auto& track : _tracks) track->ClearKeys();
    for (const auto& track : _tracks) {
        if (!Send(EncodeGetTrack(track->Name()))) return -1;
    }
    return 0;
}

int SyncDevice::Update(int32_t row, void* callback_data) {
    if (!_client_mode) return 0;
    if (!IsConnected()) return -1;

    const bool kept = ApplyArrivedCommands(callback_data);
    MergeArrivedKeys();
    if (!kept) {
        CloseConnection();
        return -1;
    }

    if (_callbacks.is_playing(callback_data) && row != _last_sent_row) {
        if (!Send(EncodeSetRow(row))) return -1;
        _last_sent_row = row;
    }
    return 0;
}

bool SyncDevice::ApplyArrivedCommands(void* callback_data) {
    // Each step applies one command or takes one receive, so the budget is looked at often; an
    // editor that never stops sending leaves the rest for the next frame.
    const double started_ms = CounterMs();
    do {
        EditorCommand command;
        const EditorCommandResult result = _received.Next(&command);
        if (result == EditorCommandResult::Unknown) {
            std::fprintf(stderr, "unknown cmd: %02x\n", command.code);
            return false;
        }
        if (result == EditorCommandResult::Ok) {
            if (!Apply(command, callback_data)) return false;
            continue;
        }
        char chunk[kReceiveChunkSize];
        const std::ptrdiff_t got = net::RecvAvailable(_sock, chunk, sizeof(chunk));
        if (got < 0) return false;
        // A slow editor may take its time between bytes, but not the receive time-out.
        if (got == 0) return !_received.HoldsPart() || CounterMs() - _last_arrival_ms < _receive_timeout_ms;
        _received.Append(chunk, static_cast<size_t>(got));
        _last_arrival_ms = CounterMs();
    } while (CounterMs() - started_ms < kUpdateBudgetMs);
    return true;
}

bool SyncDevice::Apply(const EditorCommand& command, void* callback_data) {
    // Set keys are merged in batches: one at a time, keys out of row order would each move the
    // keys of a long track. A full batch is merged at once, so that the budget counts its sort.
    if (command.code == SyncCmdSetKey && command.track < _tracks.size()) {
        _arrived_keys.resize(_tracks.size());
        std::vector<SyncTrackKey>& arrived = _arrived_keys[command.track];
        arrived.push_back(SyncTrackKey{command.row, command.value, command.type});
        if (arrived.size() >= kKeysPerMerge) _tracks[command.track]->MergeKeys(&arrived);
        return true;
    }
    // Deletes, saves and seeks see every key sent before them.
    MergeArrivedKeys();
    return HandleCommand(command, callback_data) == 0;
}

void SyncDevice::MergeArrivedKeys() {
    for (size_t track = 0; track < _arrived_keys.size(); ++track) _tracks[track]->MergeKeys(&_arrived_keys[track]);
}

int SyncDevice::HandleCommand(const EditorCommand& command, void* callback_data) {
    switch (command.code) {
        case SyncCmdSetKey: {
            if (command.track >= _tracks.size()) return -1;
            _tracks[command.track]->SetKey(SyncTrackKey{command.row, command.value, command.type});
            return 0;
        }
        case SyncCmdDeleteKey:
            if (command.track >= _tracks.size()) return -1;
            // A row without a key leaves nothing to delete.
            _tracks[command.track]->DeleteKey(command.row);
            return 0;
        case SyncCmdSetRow:
            _callbacks.set_row(callback_data, command.row);
            return 0;
        case SyncCmdPause:
            _callbacks.pause(callback_data, command.flag);
            return 0;
        case SyncCmdSaveTracks:
            SaveTrackFiles();
            return 0;
        default:
            return -1;
    }
}

SyncTrack* SyncDevice::GetTrack(const std::string& name, float default_value) {
    for (const auto& track : _tracks) {
        if (track->Name() == name) return track.get();
    }
    SyncTrack& track = *_tracks.emplace_back(std::make_unique<SyncTrack>(name));
    if (FetchTrackData(track) != 0) return nullptr;
    if (track.Keys().empty()) track.SetKey(SyncTrackKey{0, default_value, SyncKeyStep});
    return &track;
}

int SyncDevice::FetchTrackData(SyncTrack& track) {
    if (_client_mode) return Send(EncodeGetTrack(track.Name())) ? 0 : -1;

    std::vector<SyncTrackKey> keys;
    std::string error;
    if (!ReadTrackFile(_io, TrackFilePath(_base, track.Name()), &keys, &error)) {
        LogMsg("{}", error);
        return -1;
    }
    track.SetKeys(std::move(keys));
    return 0;
}

int SyncDevice::SaveTrackFiles() {
    if (!_client_mode) return 0;
    // A folder that cannot be made shows as the first file that cannot be opened.
    const std::string::size_type folder_end = _base.find_last_of('/');
    if (folder_end != std::string::npos && folder_end > 0) {
        std::error_code ignored;
        std::filesystem::create_directories(_base.substr(0, folder_end), ignored);
    }
    for (const auto& track : _tracks) {
        if (!WriteTrackFile(TrackFilePath(_base, track->Name()), track->Keys())) return -1;
    }
    return 0;
}
