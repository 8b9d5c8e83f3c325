#pragma once

#include <string>

#include "util/music/sync/sync_track.h"

// One named value of the registry: the track that gives it (owned by the sync device), or none,
// and the default it was registered with.
struct SyncValue {
    SyncTrack* track = nullptr;
    std::string name;
    float default_value = 0.0f;
};
