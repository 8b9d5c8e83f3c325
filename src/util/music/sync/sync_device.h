#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/net/socket.h"
#include "util/music/sync/editor_command_stream.h"
#include "util/music/sync/protocol.h"
#include "util/music/sync/sync_track.h"
#include "util/music/sync/track_file.h"

// What the editor's commands drive in the music clock. The data pointer given to
// SyncDevice::Update is passed through.
struct SyncCallbacks {
    void (*pause)(void* data, int32_t flag);
    void (*set_row)(void* data, int32_t row);
    int (*is_playing)(void* data);
};

// The port the client finds the editor on; tests move it to a free one.
extern uint16_t sync_editor_port;

// The show's end of the sync tracks. A player reads each track once from its track file; a client
// connects to the editor, requests its tracks by name, follows its key edits, seeks and pauses,
// reports the row while the music plays, and saves the tracks when asked.
class SyncDevice {
public:
    // A command that stops arriving part-way drops the connection once no byte of it has come for
    // this long; sends give up after it too.
    static constexpr int kDefaultReceiveTimeoutMs = 2000;
    // An update applies commands for about this long; what is left waits for the next frame.
    static constexpr double kUpdateBudgetMs = 4.0;
    // Connecting and the greeting together give up after this long. A client reconnects every
    // frame, so a stalled editor (a stopped process, a full accept queue) costs a frame no more.
    static constexpr int kConnectTimeoutMs = 250;

    SyncDevice(std::string base, bool client_mode, SyncIo io, SyncCallbacks callbacks);
    ~SyncDevice();
    SyncDevice(const SyncDevice&) = delete;
    SyncDevice& operator=(const SyncDevice&) = delete;

    // 0 when connected (a player always is), -1 when the editor cannot be reached or greeted or
    // the tracks cannot be requested. Clears every track's keys and requests them all again.
    int Connect(const std::string& host);
    // Applies the commands that have arrived whole, within the time budget, then reports the row if
    // it changed while playing. -1 when there is no connection or it was lost on the way.
    int Update(int32_t row, void* callback_data);
    // The track of that name, made (and requested or read) the first time; a new track without
    // keys gets a step key at row 0 with the default. nullptr when it cannot be requested or read.
    SyncTrack* GetTrack(const std::string& name, float default_value);
    int FetchTrackData(SyncTrack& track);
    // Client only: writes every track's file; -1 at the first file that cannot be written.
    int SaveTrackFiles();
    // Applies one editor command; -1 when it names no track or has an unknown code.
    int HandleCommand(const EditorCommand& command, void* callback_data);

    bool IsConnected() const { return _sock != net::INVALID_SOCKET; }
    const std::vector<std::unique_ptr<SyncTrack>>& Tracks() const { return _tracks; }
    void SetReceiveTimeoutMs(int timeout_ms) { _receive_timeout_ms = timeout_ms; }

private:
    bool Send(const std::vector<char>& message);
    void CloseConnection();
    // False when the connection must drop.
    bool ApplyArrivedCommands(void* callback_data);
    bool Apply(const EditorCommand& command, void* callback_data);
    void MergeArrivedKeys();

    std::string _base;
    std::vector<std::unique_ptr<SyncTrack>> _tracks;
    int32_t _last_sent_row = -1;
    net::SOCKET _sock = net::INVALID_SOCKET;
    SyncIo _io;
    bool _client_mode;
    SyncCallbacks _callbacks;
    int _receive_timeout_ms = kDefaultReceiveTimeoutMs;
    EditorCommandStream _received;
    // When the editor's bytes last arrived, on the performance counter in milliseconds.
    double _last_arrival_ms = 0.0;
    // Per track, the keys set in this update, merged before anything reads the track.
    std::vector<std::vector<SyncTrackKey>> _arrived_keys;
};
