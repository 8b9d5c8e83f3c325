#include "scenes/scene_modulators/note_history.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Every bit set: the NaN that stands for a slot without a value yet.
const float kNoValue = std::bit_cast<float>(UINT32_MAX);

}  // namespace

void NoteHistory::Reset(const std::vector<size_t>& key_counts) {
    _rows.clear();
    for (const size_t keys : key_counts) _rows.emplace_back(keys * kSlots, kNoValue);
}

void NoteHistory::Update(float beat, const ValueSource& values) {
    const float ahead = beat + kLead;
    // Past the float's precision a step no longer moves the head: the loops stop there.
    if (ahead < _head_beat) {
        if (beat + kSpan < _head_beat) _head_beat = beat - kSpan;
        while (ahead < _head_beat) {
            const float previous = _head_beat;
            _head_beat -= kStep;
            if (_head_beat == previous) break;
            _write_slot = _write_slot == 0 ? kSlots - 1 : _write_slot - 1;
            Write((_write_slot + 1) % kSlots, _head_beat - kSpan, values);
        }
    }
    if ((beat - kLead) - _head_beat > kStep) _head_beat = beat - kSpan;
    while (ahead - _head_beat > kStep) {
        const float previous = _head_beat;
        _head_beat += kStep;
        if (_head_beat == previous) break;
        _write_slot = (_write_slot + 1) % kSlots;
        Write(_write_slot, _head_beat, values);
    }
}

float NoteHistory::Value(size_t track, size_t key, int32_t age) const {
    const int32_t slot = ((_write_slot - age) % kSlots + kSlots) % kSlots;
    return _rows[track][key * kSlots + static_cast<size_t>(slot)];
}

void NoteHistory::Write(int32_t slot, float beat, const ValueSource& values) {
    for (size_t track = 0; track < _rows.size(); ++track) {
        const std::vector<float> now = values(static_cast<uint32_t>(track), beat);
        // A source with fewer values than records leaves the rest of the slot as it was.
        const size_t keys = std::min(now.size(), KeyCount(track));
        for (size_t key = 0; key < keys; ++key) _rows[track][key * kSlots + static_cast<size_t>(slot)] = now[key];
    }
}
