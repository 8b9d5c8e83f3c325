#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The recent values of every key record of every note-data track, one slot per 0.02 beats in a
// ring of 512 slots per record, so a record covers 10.24 beats. The newest slot (the head) runs
// 5.12 beats ahead of the current beat, so the rows span the beats from 5.12 before it to 5.12
// after it. Updates write only the slots whose beats the head passed since the last one.
class NoteHistory {
public:
    static constexpr int32_t kSlots = 512;
    static constexpr float kStep = 0.02f;
    static constexpr float kLead = 5.12f;
    static constexpr float kSpan = 10.24f;

    // The values of a track's key records at a beat, one per record.
    using ValueSource = std::function<std::vector<float>(uint32_t track, double beat)>;

    // One row of NaN (no value yet) per key record of each track; head beat and write slot stay.
    void Reset(const std::vector<size_t>& key_counts);
    // Moves the head to beat + 5.12: forward slot by slot, back slot by slot rewriting the oldest
    // slots, and after a jump of more than the rows' span forward or back it refills them from
    // beat - 10.24.
    void Update(float beat, const ValueSource& values);

    size_t TrackCount() const { return _rows.size(); }
    size_t KeyCount(size_t track) const { return _rows[track].size() / kSlots; }
    // Track's record key, age slots older than the newest one (ages 0 to 511).
    float Value(size_t track, size_t key, int32_t age) const;

    // Per track, the rows of its key records one after the other.
    std::vector<std::vector<float>> _rows;
    // The slot of the newest value, 0 to 511.
    int32_t _write_slot = 0;
    // The beat of the newest value.
    float _head_beat = 0.0f;

private:
    void Write(int32_t slot, float beat, const ValueSource& values);
};
