/*
 * Replays a key's stored presses and releases up to a beat to get its hold count and latest press,
 * release and change, and finds or appends a track's record for a key.
 */
#include "util/music/note_data.h"

#include <algorithm>
#include <cmath>

KeyState KeyNotes::StateAt(double beat) const {
    KeyState state;
    for (const double event : _beats) {
        // The first event at or past the beat ends the scan; later entries are never read.
        if (std::fabs(event) >= beat) break;
        // Negative zero is a press here, like any beat that is not below 0.
        if (event >= 0.0) {
            // Only the press that takes the count from 0 to 1 sets last_press; overlapping presses
            // just raise the count.
            if (state.count == 0) {
                state.last_press = event;
                state.last_change = std::max(state.last_change, event);
            }
            ++state.count;
        } else {
            // A release with nothing held is ignored, and only the release that ends the last hold
            // records last_release.
            if (state.count > 0) --state.count;
            if (state.count == 0) {
                state.last_release = -event;
                state.last_change = std::max(state.last_change, -event);
            }
        }
    }
    return state;
}

KeyNotes& NoteTrack::FindOrAddKey(uint8_t key) {
    const auto found = std::find_if(_keys.begin(), _keys.end(), [key](const KeyNotes& k) { return k._key == key; });
    if (found != _keys.end()) return *found;
    _keys.push_back(KeyNotes{key, {}});
    return _keys.back();
}
