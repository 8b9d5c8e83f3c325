#include "scenes/scene_modulators/note_history.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Each record's value is the beat it was asked for, plus 1000 per record; the calls per track are counted.
struct StubSource {
    std::vector<int> calls;

    NoteHistory::ValueSource Source(const std::vector<size_t>& keys) {
        calls.assign(keys.size(), 0);
        return [this, keys](uint32_t track, double beat) {
            ++calls.at(track);
            std::vector<float> values;
            for (size_t k = 0; k < keys.at(track); ++k) values.push_back(static_cast<float>(beat) + 1000.0f * k);
            return values;
        };
    }
};

int NanSlots(const NoteHistory& history, size_t track, size_t key) {
    int count = 0;
    for (int32_t age = 0; age < NoteHistory::kSlots; ++age) count += std::isnan(history.Value(track, key, age)) ? 1 : 0;
    return count;
}

// Whether the record holds the beat of each slot, head - 0.02 x (age + shift), for ages in [from, to).
void ExpectBeats(const NoteHistory& history, size_t track, size_t key, int32_t from, int32_t to, int32_t shift = 0) {
    for (int32_t age = from; age < to; ++age) {
        const float expected = history._head_beat - NoteHistory::kStep * static_cast<float>(age + shift) + 1000.0f * key;
        ASSERT_NEAR(history.Value(track, key, age), expected, 0.005f) << "track " << track << " key " << key << " age " << age;
    }
}

TEST(NoteHistoryTest, ResetGivesEveryRecordOfEveryTrackARowOfNaN) {
    NoteHistory history;
    history._write_slot = 17;
    history._head_beat = 3.0f;
    history.Reset({2, 0, 1});
    ASSERT_EQ(history.TrackCount(), 3u);
    EXPECT_EQ(history.KeyCount(0), 2u);
    EXPECT_EQ(history.KeyCount(1), 0u);
    EXPECT_EQ(history.KeyCount(2), 1u);
    EXPECT_EQ(NanSlots(history, 0, 1), NoteHistory::kSlots);
    EXPECT_EQ(NanSlots(history, 2, 0), NoteHistory::kSlots);
    // Every bit set, as the memory filled with 0xFF bytes reads.
    EXPECT_EQ(std::bit_cast<uint32_t>(history._rows[0][0]), 0xFFFFFFFFu);
    EXPECT_EQ(history._write_slot, 17);
    EXPECT_EQ(history._head_beat, 3.0f);
}

struct UpdateCase {
    std::string label;
    std::vector<float> before;  // beats of the frames that lead up to the case
    float beat;
    int steps;                  // slots the head moves, forward or (negative) back
    float head;
    int nan_slots;
};

TEST(NoteHistoryTest, TheHeadFollowsTheBeatAndOnlyTheSlotsItPassesAreWritten) {
    // The head moves by float steps of 0.02 while the distance left exceeds 0.02: from a reset
    // point the rounding can leave it one step short, so counts and heads are checked to one step.
    const UpdateCase cases[] = {
        {"first frame at beat 0: half the row filled", {}, 0.0f, 256, 5.12f, 256},
        {"the same beat again writes nothing", {0.0f}, 0.0f, 0, 5.12f, 256},
        {"steady play: a tenth of a beat is five slots", {0.0f}, 0.1f, 5, 5.22f, 251},
        {"a first frame well into the song refills from 10.24 before it", {}, 10.0f, 768, 15.12f, 0},
        {"a jump forward of 20 beats rebuilds the rows", {0.0f}, 20.0f, 768, 25.12f, 0},
        {"a jump forward of 5 beats steps on", {10.0f}, 15.0f, 250, 20.12f, 0},
        {"a step back of 1 beat rewrites the old end", {10.0f}, 9.0f, -50, 14.12f, 0},
        {"a jump back past the rows rebuilds them", {30.0f}, 5.0f, 768, 10.12f, 0},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<size_t> keys = {1, 3};
        NoteHistory history;
        history.Reset(keys);
        StubSource stub;
        const NoteHistory::ValueSource source = stub.Source(keys);
        for (const float beat : c.before) history.Update(beat, source);
        stub.calls.assign(keys.size(), 0);
        const int32_t slot_before = history._write_slot;

        history.Update(c.beat, source);
        const int calls = stub.calls[0];
        EXPECT_EQ(stub.calls[1], calls);
        EXPECT_NEAR(calls, std::abs(c.steps), 1);
        EXPECT_NEAR(history._head_beat, c.head, NoteHistory::kStep + 0.001f);
        const int32_t moved = c.steps < 0 ? -calls : calls;
        EXPECT_EQ(history._write_slot, ((slot_before + moved) % NoteHistory::kSlots + NoteHistory::kSlots) %
                                            NoteHistory::kSlots);
        // Stepping back rewrites the oldest slots with the beat one slot older than their place.
        const int32_t rewritten = c.steps < 0 ? calls : 0;
        const int32_t kept = NoteHistory::kSlots - c.nan_slots - rewritten;
        for (size_t track = 0; track < keys.size(); ++track) {
            for (size_t key = 0; key < keys[track]; ++key) {
                EXPECT_EQ(NanSlots(history, track, key), c.nan_slots);
                ExpectBeats(history, track, key, 0, kept);
                ExpectBeats(history, track, key, kept, kept + rewritten, 1);
            }
        }
    }
}

TEST(NoteHistoryTest, ASourceWithFewerValuesThanRecordsLeavesTheOthersAlone) {
    NoteHistory history;
    history.Reset({2});
    history.Update(0.0f, [](uint32_t, double beat) { return std::vector<float>{static_cast<float>(beat)}; });
    EXPECT_EQ(NanSlots(history, 0, 0), 256);
    EXPECT_EQ(NanSlots(history, 0, 1), NoteHistory::kSlots);
}

TEST(NoteHistoryTest, BeatsBeyondTheFloatsStepPrecisionStopTheHeadInsteadOfLoopingForever) {
    NoteHistory history;
    history.Reset({1});
    StubSource stub;
    const NoteHistory::ValueSource source = stub.Source({1});
    history.Update(0.0f, source);
    // Forward, back within the rows' span, and far back: at these beats 0.02 does not move a float.
    for (const float beat : {1.0e7f, 1.0e7f - 18.0f, -1.0e7f}) {
        history.Update(beat, source);
        EXPECT_NEAR(history._head_beat, beat, 20.0f) << beat;
    }
    history.Update(0.0f, source);
    EXPECT_NEAR(history._head_beat, 5.12f, NoteHistory::kStep + 0.001f);
    ExpectBeats(history, 0, 0, 0, NoteHistory::kSlots);
}

}  // namespace
