/*
 * Does the same lookup as HoldSyncValue but reports a missing name through its result instead of
 * failing the test.
 */
#include "support/sync_value_setter.h"

#include "util/music/music.h"
#include "util/music/sync/track_file.h"

bool set_sync_value(Music& music, const std::string& name, float value) {
    for (SyncValue& v : music._sync_values) {
        if (v.name != name) continue;
        if (v.track != nullptr) {
            v.track->SetKeys({SyncTrackKey{0, value, SyncKeyStep}});
        } else {
            v.default_value = value;
        }
        // Only the first entry with that name is changed.
        return true;
    }
    return false;
}
