/*
 * Checks the modulators in two ways: the period each derives from a note length, and the value
 * GetValue returns for a beat, the last release and the last press. kNone (-1) marks that no such
 * event happened. LFO, Arp and ADSR objects are built directly and queried at 120 beats per
 * minute, and ExpectValues compares each result within 1e-6. Across the cases, a key counts as
 * held only when its last press is later than its last release. The death tests show that an
 * unknown slope or wave code is accepted at construction and ends the run only when a query
 * reaches the phase that uses it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/music/fatal_exit_matcher.h"
#include "util/music/modulators/adsr.h"
#include "util/music/modulators/arp.h"
#include "util/music/modulators/lfo.h"
#include "util/music/modulators/slope.h"

namespace {

// As a last release with a real press, it means the key is still held; as a last press, it means
// the key was never pressed.
constexpr double kNone = -1.0;
// (sqrt(250) - 1) / 249: the exp curve halfway through a phase.
const double kExpHalf = (std::sqrt(250.0) - 1.0) / 249.0;

// numerator / denominator is a fraction of a whole note, triplet scales it by two thirds, and
// beats is the period expected in beats.
struct PeriodCase {
    int32_t numerator;
    int32_t denominator;
    bool triplet;
    double beats;
};

TEST(ModulatorTest, PeriodIsANoteLengthInBeats) {
    // The period is numerator / denominator times four beats, times 2/3 for a triplet. So 1/8
    // gives 0.5, its triplet gives 1/3, and 2/1 triplet gives 8 × 2/3. A denominator of 0 gives 0
    // instead of failing.
    const PeriodCase cases[] = {
        {1, 4, false, 1.0}, {1, 8, false, 0.5},       {1, 8, true, 0.3333333333333333},       {3, 4, false, 3.0},
        {1, 0, false, 0.0}, {1, 3, false, 4.0 / 3.0}, {2, 1, true, 8.0 * 0.6666666666666666},
    };
    for (const PeriodCase& c : cases) {
        const LFO lfo(LFO::kSine, 7, c.numerator, c.denominator, c.triplet);
        const Arp arp(Arp::kUpDown, 2, c.numerator, c.denominator, c.triplet);
        EXPECT_EQ(lfo._period, c.beats) << c.numerator << "/" << c.denominator << (c.triplet ? "T" : "");
        EXPECT_EQ(arp._period, c.beats) << c.numerator << "/" << c.denominator << (c.triplet ? "T" : "");
    }
    // An LFO keeps its controller number, while an Arp and an ADSR keep -1. An ADSR has no period,
    // its curve base of 250 is the one kExpHalf is derived from, and template ranges start empty.
    const LFO lfo(LFO::kSaw, 7, 1, 4, false);
    const Arp arp(Arp::kDown, 3, 1, 4, false);
    const ADSR adsr(1, 0, 1, 0, 0.5f, 2, 0);
    EXPECT_EQ(lfo._type, ModulatorType::LFO);
    EXPECT_EQ(lfo._controller, 7);
    EXPECT_EQ(arp._type, ModulatorType::Arp);
    EXPECT_EQ(arp._controller, -1);
    EXPECT_EQ(arp._octaves, 3);
    EXPECT_EQ(adsr._type, ModulatorType::ADSR);
    EXPECT_EQ(adsr._controller, -1);
    EXPECT_EQ(adsr._period, 0.0);
    EXPECT_EQ(adsr._curve_base, 250.0f);
    EXPECT_TRUE(lfo._range_min.empty() && lfo._range_max.empty() && lfo._range_period.empty());
}

struct ValueCase {
    double beat;
    double last_release;
    double last_press;
    double value;
};

void ExpectValues(const Modulator& modulator, std::initializer_list<ValueCase> cases) {
    for (const ValueCase& c : cases) {
        // Every query here uses a tempo of 120.
        EXPECT_NEAR(modulator.GetValue(120.0, c.beat, c.last_release, c.last_press), c.value, 1e-6)
            << "beat " << c.beat << ", release " << c.last_release << ", press " << c.last_press;
    }
}

TEST(ModulatorTest, LfoSineAndSawRunFromTheLastPressAndAreZeroWhenNotHeld) {
    // The sine cases fit (1 - cos(2πt / period)) / 2, with t the beats since the last press: 0 at
    // the press, 0.5 a quarter period later, 1 at half a period, 0 after a full one. A release
    // equal to or later than the press gives 0, whatever the queried beat.
    ExpectValues(LFO(LFO::kSine, -1, 1, 4, false), {
                                                       {4.0, kNone, 4.0, 0.0},
                                                       {4.25, kNone, 4.0, 0.5},
                                                       {4.5, kNone, 4.0, 1.0},
                                                       {5.0, kNone, 4.0, 0.0},
                                                       {5.5, 3.0, 4.0, 1.0},
                                                       {4.5, 5.0, 4.0, 0.0},
                                                       {4.5, 4.0, 4.0, 0.0},
                                                       {4.5, kNone, kNone, 0.0},
                                                   });
    // The saw gives the beats since the press modulo its period of 2 beats, unscaled. At 5.5 that
    // is 1.5, and at 6.5 it is 2.5 - 2 = 0.5.
    ExpectValues(LFO(LFO::kSaw, -1, 1, 2, false), {
                                                      {5.5, kNone, 4.0, 1.5},
                                                      {6.5, kNone, 4.0, 0.5},
                                                      {6.5, 6.0, 4.0, 0.0},
                                                  });
    // No period: the sine is not a number, which stays a floating-point value.
    EXPECT_TRUE(std::isnan(LFO(LFO::kSine, -1, 1, 0, false).GetValue(120.0, 5.0, kNone, 4.0)));
}

TEST(ModulatorTest, ArpIsAGateOnTheHeldState) {
    // On its own the arp is 1 while the key is held and 0 otherwise. Equal press and release beats
    // count as released.
    ExpectValues(Arp(Arp::kUpDown, 1, 1, 4, false), {
                                                        {9.0, kNone, 4.0, 1.0},
                                                        {9.0, 3.0, 4.0, 1.0},
                                                        {9.0, 4.0, 4.0, 0.0},
                                                        {9.0, 5.0, 4.0, 0.0},
                                                        {9.0, kNone, kNone, 0.0},
                                                    });
}

TEST(ModulatorTest, LinearEnvelopeThroughAttackDecaySustainAndRelease) {
    // The attack rises from the press at 10 to 1 at 11. The decay falls to the sustain of 0.5 at
    // 12, which then holds however late the query. A release at 14 falls from 0.5 to 0 over 2
    // beats, giving 0.25 at 15, and it stays at 0 after that.
    const ADSR adsr(1.0f, kSlopeLinear, 1.0f, kSlopeLinear, 0.5f, 2.0f, kSlopeLinear);
    ExpectValues(adsr, {
                           {10.5, kNone, 10.0, 0.5},
                           {11.0, kNone, 10.0, 1.0},
                           {11.5, kNone, 10.0, 0.75},
                           {12.0, kNone, 10.0, 0.5},
                           {40.0, kNone, 10.0, 0.5},
                           {15.0, 14.0, 10.0, 0.25},
                           {16.0, 14.0, 10.0, 0.0},
                           {30.0, 14.0, 10.0, 0.0},
                           {5.0, kNone, kNone, 0.0},
                       });
}

TEST(ModulatorTest, EnvelopeReleasedDuringItsAttackStillRunsAttackAndDecay) {
    // A release at 10.5, inside the attack, does not cut it short. Attack and decay run to 12, and
    // the 2-beat release ramp starts there, giving 0.25 at 13 and 0 at 14.
    const ADSR adsr(1.0f, kSlopeLinear, 1.0f, kSlopeLinear, 0.5f, 2.0f, kSlopeLinear);
    ExpectValues(adsr, {
                           {10.25, 10.5, 10.0, 0.25},
                           {11.0, 10.5, 10.0, 1.0},
                           {11.5, 10.5, 10.0, 0.75},
                           {12.0, 10.5, 10.0, 0.5},
                           {13.0, 10.5, 10.0, 0.25},
                           {14.0, 10.5, 10.0, 0.0},
                           // A fresh press starts at the attack again.
                           {20.5, 10.5, 20.0, 0.5},
                       });
}

TEST(ModulatorTest, EnvelopeWithoutAttackDecayOrRelease) {
    // With no attack, the value is 1 at the press and decays to 0.75 halfway. With no attack or
    // decay, sustain 0.5 holds from the press, and a release at 10.5 gives 0.5 × (1 - 0.25) =
    // 0.375 at 11. With no release, a release at 11.2 still waits for the decay to end at 12 and
    // then drops straight to 0.
    ExpectValues(ADSR(0.0f, kSlopeLinear, 1.0f, kSlopeLinear, 0.5f, 2.0f, kSlopeLinear),
                 {{10.0, kNone, 10.0, 1.0}, {10.5, kNone, 10.0, 0.75}});
    ExpectValues(ADSR(0.0f, kSlopeLinear, 0.0f, kSlopeLinear, 0.5f, 2.0f, kSlopeLinear),
                 {{10.0, kNone, 10.0, 0.5}, {11.0, kNone, 10.0, 0.5}, {11.0, 10.5, 10.0, 0.375}});
    ExpectValues(ADSR(1.0f, kSlopeLinear, 1.0f, kSlopeLinear, 0.5f, 0.0f, kSlopeLinear),
                 {{11.5, 11.2, 10.0, 0.75}, {12.0, 11.2, 10.0, 0.0}, {13.0, 12.5, 10.0, 0.0}});
}

TEST(ModulatorTest, ExpCurvesStartSlowlyAndExpInvCurvesStartFast) {
    const ADSR exp(2.0f, kSlopeExp, 2.0f, kSlopeExp, 0.5f, 2.0f, kSlopeExp);
    const ADSR exp_inv(2.0f, kSlopeExpInv, 2.0f, kSlopeExpInv, 0.5f, 2.0f, kSlopeExpInv);
    // Halfway through each 2-beat phase, exp has risen kExpHalf of the attack, about 0.06. The
    // decay and release stand kExpHalf of their drop above their end values. exp_inv puts 1 -
    // kExpHalf in each place.
    ExpectValues(exp, {
                          {11.0, kNone, 10.0, kExpHalf},
                          {13.0, kNone, 10.0, 0.5 + 0.5 * kExpHalf},
                          {17.0, 16.0, 10.0, 0.5 * kExpHalf},
                          {10.0, kNone, 10.0, 0.0},
                      });
    ExpectValues(exp_inv, {
                              {11.0, kNone, 10.0, 1.0 - kExpHalf},
                              {13.0, kNone, 10.0, 0.5 + 0.5 * (1.0 - kExpHalf)},
                              {17.0, 16.0, 10.0, 0.5 * (1.0 - kExpHalf)},
                              {10.0, kNone, 10.0, 0.0},
                          });
    EXPECT_NEAR(kExpHalf, 0.0595, 1e-4);
}

TEST(ModulatorTest, SlopeNamesOfTheDescription) {
    // Names are matched exactly; the death test below refuses a capitalised one.
    EXPECT_EQ(SlopeFromName("linear"), kSlopeLinear);
    EXPECT_EQ(SlopeFromName("exp"), kSlopeExp);
    EXPECT_EQ(SlopeFromName("exp_inv"), kSlopeExpInv);
}

TEST(ModulatorDeathTest, UnknownCodesEndTheRunOnlyWhenTheyAreUsed) {
    const ADSR bad_release(1.0f, kSlopeLinear, 1.0f, kSlopeLinear, 0.5f, 2.0f, 9);
    // Slope code 9 in the release passes the attack, decay and sustain queries; only a query after
    // a release ends the run.
    ExpectValues(bad_release, {{10.5, kNone, 10.0, 0.5}, {11.5, kNone, 10.0, 0.75}, {15.0, kNone, 10.0, 0.5}});
    EXPECT_EXIT(
        {
            music_test::Witness();
            bad_release.GetValue(120.0, 15.0, 14.0, 10.0);
        },
        ::testing::ExitedWithCode(1),
        music_test::FatalFrom("src/util/music/modulators/slope.cpp", "Unrecognized slope type 9"));

    const ADSR bad_attack(1.0f, -3, 1.0f, kSlopeLinear, 0.5f, 2.0f, kSlopeLinear);
    // Attack code -3 still answers a query in the decay at 11.5, and only a beat inside the attack
    // reaches the bad code.
    EXPECT_EQ(bad_attack.GetValue(120.0, 11.5, kNone, 10.0), 0.75);
    EXPECT_EXIT(
        {
            music_test::Witness();
            bad_attack.GetValue(120.0, 10.5, kNone, 10.0);
        },
        ::testing::ExitedWithCode(1),
        music_test::FatalFrom("src/util/music/modulators/slope.cpp", "Unrecognized slope type -3"));

    const LFO bad_wave(2, -1, 1, 4, false);
    // Once released, the LFO gives 0 without reaching wave code 2, and only a held query fails.
    EXPECT_EQ(bad_wave.GetValue(120.0, 5.0, 4.5, 4.0), 0.0);
    EXPECT_EXIT(
        {
            music_test::Witness();
            bad_wave.GetValue(120.0, 5.0, kNone, 4.0);
        },
        ::testing::ExitedWithCode(1),
        music_test::FatalFrom("src/util/music/modulators/lfo.cpp", "Unsupported wave type: 2"));

    EXPECT_EXIT(
        {
            music_test::Witness();
            SlopeFromName("Linear");
        },
        ::testing::ExitedWithCode(1),
        music_test::FatalFrom("src/util/music/modulators/slope.cpp", "Unrecognized slope type: Linear"));
}

}  // namespace
