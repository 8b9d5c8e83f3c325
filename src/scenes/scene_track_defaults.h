#pragma once

#include <span>

#include "util/music/music.h"

// A scene's own sync track and the value it plays before its first key.
struct TrackDefault {
    const char* name;
    float value;
};

// Registers the tracks in their given order, each saved with the others when the editor asks.
inline void register_tracks(Music& music, std::span<const TrackDefault> tracks) {
    for (const TrackDefault& track : tracks) music.AddSyncTrack(track.name, track.value, true);
}
