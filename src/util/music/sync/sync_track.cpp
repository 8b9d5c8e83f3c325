#include "util/music/sync/sync_track.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Rows past what a row number holds stay at its ends; NaN reads row 0.
double ClampRow(double row) {
    if (std::isnan(row)) return 0.0;
    return std::clamp(row, static_cast<double>(std::numeric_limits<int32_t>::min()),
                      static_cast<double>(std::numeric_limits<int32_t>::max()));
}

bool RowBefore(const SyncTrackKey& a, const SyncTrackKey& b) { return a.row < b.row; }

}  // namespace

std::ptrdiff_t SyncTrack::FindKey(int32_t row) const {
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(_keys.size());
    while (lo < hi) {
        const std::ptrdiff_t mid = (lo + hi) / 2;
        if (_keys[mid].row == row) return mid;
        if (_keys[mid].row < row) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return -lo - 1;
}

float SyncTrack::GetValue(double row) const {
    if (_keys.empty()) return 0.0f;
    row = ClampRow(row);
    std::ptrdiff_t i = FindKey(static_cast<int32_t>(std::floor(row)));
    if (i < 0) i = -i - 2;  // the last key before the row
    if (i < 0) return _keys.front().value;
    if (i >= static_cast<std::ptrdiff_t>(_keys.size()) - 1) return _keys.back().value;

    const SyncTrackKey& k = _keys[i];
    const SyncTrackKey& k1 = _keys[i + 1];
    // Rows far apart do not fit a 32-bit difference.
    const double t = (row - k.row) / (static_cast<double>(k1.row) - static_cast<double>(k.row));
    const float d = k1.value - k.value;
    switch (k.type) {
        case SyncKeyStep:
            return k.value;
        case SyncKeyLinear:
            return static_cast<float>(k.value + t * d);
        case SyncKeySmooth:
            return static_cast<float>(k.value + t * t * (3.0 - 2.0 * t) * d);
        case SyncKeyRamp:
            return static_cast<float>(k.value + std::pow(t, 2.0) * d);
        default:
            return 0.0f;
    }
}

void SyncTrack::SetKey(const SyncTrackKey& key) {
    const std::ptrdiff_t i = FindKey(key.row);
    if (i >= 0) {
        _keys[i] = key;
    } else {
        _keys.insert(_keys.begin() + (-i - 1), key);
    }
}

void SyncTrack::MergeKeys(std::vector<SyncTrackKey>* keys) {
    if (keys->empty()) return;
    // Stable, so that keys for one row stay in the order they came in.
    if (!std::is_sorted(keys->begin(), keys->end(), RowBefore)) {
        std::stable_sort(keys->begin(), keys->end(), RowBefore);
    }
    // Of the keys for one row the last stays; one for a row that holds a key replaces it there.
    auto added = keys->begin();
    for (auto key = keys->begin(); key != keys->end(); ++key) {
        const auto next = std::next(key);
        if (next != keys->end() && next->row == key->row) continue;
        const std::ptrdiff_t stored = FindKey(key->row);
        if (stored >= 0) {
            _keys[stored] = *key;
        } else {
            *added++ = *key;
        }
    }
    keys->erase(added, keys->end());
    // The rest go in from the back, so each stored key after the first new one moves once; keys
    // sent in row order, as an editor uploads a track, only add to the end.
    const auto stored_count = static_cast<std::ptrdiff_t>(_keys.size());
    _keys.resize(_keys.size() + keys->size());
    auto stored_end = _keys.begin() + stored_count;
    auto write = _keys.end();
    for (auto key = keys->rbegin(); key != keys->rend(); ++key) {
        const auto after = std::upper_bound(_keys.begin(), stored_end, *key, RowBefore);
        write = std::move_backward(after, stored_end, write);
        stored_end = after;
        *--write = *key;
    }
    keys->clear();
}

bool SyncTrack::DeleteKey(int32_t row) {
    const std::ptrdiff_t i = FindKey(row);
    if (i < 0) return false;
    _keys.erase(_keys.begin() + i);
    return true;
}
