/*
 * Looks up the music's registered sync values by name and pins the first match to value, failing
 * the running test when no name matches.
 */
#include "support/sync_keys.h"

#include <gtest/gtest.h>

#include "util/music/music.h"

void HoldSyncValue(Music& music, const std::string& name, float value) {
    for (SyncValue& v : music._sync_values) {
        if (v.name != name) continue;
        if (v.track != nullptr) {
            v.track->SetKeys({SyncTrackKey{0, value, SyncKeyStep}});
        } else {
            v.default_value = value;
        }
        // Only the first entry with that name is changed.
        return;
    }
    ADD_FAILURE() << "no track " << name;
}
