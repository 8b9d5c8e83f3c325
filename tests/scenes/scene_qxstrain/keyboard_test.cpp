/*
 * Tests the keyboard helpers of the scene without a GL context. They cover building zero-padded
 * numbered node names, splitting the 61 keys 0 to 60 into three disjoint sets, turning a key into
 * a slot of group and index, and mapping a note value to a glow colour. The same three sets from
 * white_keys_cefb, black_keys and white_keys_dga feed every lookup, and the lookup is expected to
 * throw when a key falls outside them.
 */
#include "scenes/scene_qxstrain/keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace {

using qxstrain::KeySet;
using qxstrain::KeySlot;

// make_numbered_names yields one name per number from first to last inclusive. When first is above
// last it yields none, and a width of 0 adds no padding.
TEST(QXSTrainNumberedNamesTest, NumbersFromFirstToLastZeroPaddedToTheWidth) {
    struct Case {
        const char* prefix;
        int32_t width;
        int32_t first;
        int32_t last;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"keyboard-Key_", 2, 5, 4, {}},
        {"keyboard-Knob_", 3, 7, 7, {"keyboard-Knob_007"}},
        {"keyboard-Key_", 2, 0, 2, {"keyboard-Key_00", "keyboard-Key_01", "keyboard-Key_02"}},
        {"keyboard-Key_", 2, 59, 60, {"keyboard-Key_59", "keyboard-Key_60"}},
        // The width is a least: longer numbers keep their digits.
        {"train-RailStraight_", 2, 99, 100, {"train-RailStraight_99", "train-RailStraight_100"}},
        {"n", 0, 3, 3, {"n3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qxstrain::make_numbered_names(c.prefix, c.width, c.first, c.last), c.names)
            << c.prefix << " " << c.first << ".." << c.last;
    }
}

// The loop over 0 to 60 checks that each key lies in exactly one set, so 21 + 25 + 15 covers all
// 61 keys. The C E F B set holds four keys per octave over five octaves plus the top C, key 60.
TEST(QXSTrainKeySetsTest, TheThreeSetsHoldEveryKeyOfFiveOctavesAndTheTopCOnce) {
    const KeySet cefb = qxstrain::white_keys_cefb();
    const KeySet black = qxstrain::black_keys();
    const KeySet dga = qxstrain::white_keys_dga();
    EXPECT_EQ(cefb.size(), 21u);
    EXPECT_EQ(black.size(), 25u);
    EXPECT_EQ(dga.size(), 15u);
    for (int32_t k = 0; k <= 60; ++k) {
        EXPECT_EQ(cefb.count(k) + black.count(k) + dga.count(k), 1u) << "key " << k;
    }
    // One octave of each, by name: C E F B / C# D# F# G# A# / D G A.
    for (int32_t k : {12, 16, 17, 23, 60}) EXPECT_TRUE(cefb.contains(k)) << k;
    for (int32_t k : {13, 15, 18, 20, 22}) EXPECT_TRUE(black.contains(k)) << k;
    for (int32_t k : {14, 19, 21}) EXPECT_TRUE(dga.contains(k)) << k;

    // The two sets share no key, so their union has 15 + 25 = 40 keys. Checking dga again
    // afterwards shows that unite leaves its arguments unchanged.
    const KeySet both = qxstrain::unite(dga, black);
    EXPECT_EQ(both.size(), 40u);
    EXPECT_EQ(dga.size(), 15u) << "the union is a fresh set";
}

// A slot is {group, index}: group 0, 1 and 2 are the C E F B, black and D G A sets, and index
// counts that group's keys below the key. Traced for key 13, the black keys below it are 1, 3, 6,
// 8 and 10, so its index is 5. Only key 60 gets group 3.
TEST(QXSTrainKeySetsTest, AKeysSlotIsItsGroupAndHowManyKeysOfTheGroupLieBelowIt) {
    const KeySet cefb = qxstrain::white_keys_cefb();
    const KeySet black = qxstrain::black_keys();
    const KeySet dga = qxstrain::white_keys_dga();
    struct Case {
        const char* name;
        int32_t key;
        KeySlot slot;
    };
    const Case cases[] = {
        {"note 48, the lowest C", 0, {0, 0}},
        {"note 49, the lowest C sharp", 1, {1, 0}},
        {"note 50, the lowest D", 2, {2, 0}},
        {"note 52, the lowest E", 4, {0, 1}},
        {"the first B", 11, {0, 3}},
        {"note 61, after five black keys", 13, {1, 5}},
        {"the last A", 57, {2, 14}},
        {"the last A sharp", 58, {1, 24}},
        {"the last B", 59, {0, 19}},
        {"note 108, the top C, alone", 60, {3, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(qxstrain::key_to_key_set(c.key, cefb, black, dga), c.slot) << c.name;

    // Every key below the top has its own instance: the slots of a group count 0, 1, 2, ...
    std::array<int32_t, 3> next{};
    // Walking keys 0 to 59 in order, each index must equal the running count of its group, so no
    // group's indices skip or repeat. The totals 20, 25 and 15 show that the top C is left out of
    // group 0.
    for (int32_t k = 0; k < 60; ++k) {
        const KeySlot slot = qxstrain::key_to_key_set(k, cefb, black, dga);
        ASSERT_GE(slot.group, 0);
        ASSERT_LE(slot.group, 2);
        EXPECT_EQ(slot.index, next[static_cast<size_t>(slot.group)]++) << "key " << k;
    }
    EXPECT_EQ(next, (std::array<int32_t, 3>{20, 25, 15}));
}

TEST(QXSTrainKeySetsTest, AKeyInNoSetOrAboveOrBelowTheKeyboardStopsTheLookup) {
    const KeySet cefb = qxstrain::white_keys_cefb();
    const KeySet black = qxstrain::black_keys();
    const KeySet dga = qxstrain::white_keys_dga();
    struct Case {
        const char* name;
        int32_t key;
        // The case holds a reference, so dga and no_dga are declared before the cases array and
        // outlive it.
        const KeySet& dga;
    };
    // An empty D G A set leaves key 2 in no set. The lookup then fails for key 2 and also for key
    // 5 above it.
    const KeySet no_dga;
    const Case cases[] = {
        {"note 109, above the top C", 61, dga},
        {"note 127", 79, dga},
        {"note 47, below the lowest C", -1, dga},
        {"a D missing from its set", 2, no_dga},
        {"a key above a missing D", 5, no_dga},
    };
    // Each case must throw std::runtime_error with exactly this message. Returning normally is
    // reported as a failure, and any other exception type escapes the catch and fails the test.
    for (const Case& c : cases) {
        try {
            qxstrain::key_to_key_set(c.key, cefb, black, c.dga);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Halp key sets") << c.name;
        }
    }
    EXPECT_EQ(qxstrain::key_to_key_set(1, cefb, black, no_dga), (KeySlot{1, 0})) << "keys below the gap still work";
}

// For a note value v the glow is (3v, v, v): red at three times the other channels, and black at
// zero.
TEST(QXSTrainKeySetsTest, AKeyGlowsRedInProportionToItsNoteValue) {
    EXPECT_EQ(qxstrain::key_glow(0.5f), glm::vec3(1.5f, 0.5f, 0.5f));
    EXPECT_EQ(qxstrain::key_glow(1.0f), glm::vec3(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(qxstrain::key_glow(0.0f), glm::vec3(0.0f));
}

}  // namespace
