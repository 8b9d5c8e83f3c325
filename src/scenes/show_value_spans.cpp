#include "scenes/show_value_spans.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <stdexcept>

#include "util/music/music.h"
#include "util/music/sync/sync_track.h"

namespace {

// Between neighbouring key rows of all the tracks a track stays inside one of its own key spans,
// so it moves one way only and reaches nothing beyond its values at the two ends. Before its first
// key, after its last and after a step key it holds its value.
ValueSpan SpanOf(const SyncTrack& track, int32_t from, int32_t to) {
    const float start = track.GetValue(from);
    const auto& keys = track.Keys();
    const auto next = std::upper_bound(keys.begin(), keys.end(), from,
                                       [](int32_t row, const SyncTrackKey& key) { return row < key.row; });
    if (next == keys.begin() || next == keys.end() || std::prev(next)->type == SyncKeyStep) {
        return ValueSpan{start, start, false};
    }
    const float end = track.GetValue(to);
    return ValueSpan{std::min(start, end), std::max(start, end), true};
}

}  // namespace

std::optional<std::vector<std::vector<ValueSpan>>> show_value_spans(const Music& music,
                                                                    const std::vector<std::string>& names) {
    if (music._sync_client != 0) return std::nullopt;
    // A value without a track holds its default all through the show.
    std::deque<SyncTrack> constants;
    std::vector<const SyncTrack*> tracks;
    for (const std::string& name : names) {
        const auto& values = music._sync_values;
        const auto found =
            std::find_if(values.begin(), values.end(), [&name](const SyncValue& value) { return value.name == name; });
        if (found == values.end()) throw std::runtime_error("Can't find sync value for " + name);
        if (found->track != nullptr) {
            tracks.push_back(found->track);
            continue;
        }
        SyncTrack& constant = constants.emplace_back(name);
        constant.SetKey(SyncTrackKey{0, found->default_value, SyncKeyStep});
        tracks.push_back(&constant);
    }

    std::vector<int32_t> rows;
    for (const SyncTrack* track : tracks) {
        for (const SyncTrackKey& key : track->Keys()) rows.push_back(key.row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Before the first key row every track reads what it reads there.
    if (rows.empty()) rows.push_back(0);
    std::vector<std::vector<ValueSpan>> stretches;
    for (size_t j = 0; j < rows.size(); ++j) {
        const int32_t to = j + 1 < rows.size() ? rows[j + 1] : rows[j];
        std::vector<ValueSpan>& spans = stretches.emplace_back();
        for (const SyncTrack* track : tracks) spans.push_back(SpanOf(*track, rows[j], to));
    }
    return stretches;
}
