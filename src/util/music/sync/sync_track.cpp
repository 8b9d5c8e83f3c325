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
    // The stored keys before the first new one stay where they are; keys sent in row order, as an
    // editor uploads a track, only add to the end.
    const auto first_moved = std::lower_bound(_keys.begin(), _keys.end(), keys->front(), RowBefore);
    const std::vector<SyncTrackKey> moved(first_moved, _keys.end());
    _keys.erase(first_moved, _keys.end());
    auto stored = moved.begin();
    for (auto key = keys->begin(); key != keys->end(); ++key) {
        while (stored != moved.end() && stored->row < key->row) _keys.push_back(*stored++);
        if (stored != moved.end() && stored->row == key->row) ++stored;
        const auto next = std::next(key);
        if (next != keys->end() && next->row == key->row) continue;  // a later key replaces it
        _keys.push_back(*key);
    }
    _keys.insert(_keys.end(), stored, moved.end());
    keys->clear();
}

bool SyncTrack::DeleteKey(int32_t row) {
    const std::ptrdiff_t i = FindKey(row);
    if (i < 0) return false;
    _keys.erase(_keys.begin() + i);
    return true;
}
