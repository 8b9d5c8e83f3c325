#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "util/music/music.h"

// A production's generated music, read the way the production reads it: a working folder with the
// shipped description (and its templates) from data/music beside the generated stream and note
// data, the production's run settings, and its Music loaded from there, playing to the manual
// output.
class ProductionMusicTest : public ::testing::Test {
protected:
    ProductionMusicTest(int32_t production, std::vector<std::string> shipped, std::vector<std::string> generated);

    void SetUp() override;
    void TearDown() override;

    // The presses of a key record, in beats.
    std::vector<double> RecordPresses(uint32_t track, size_t key_record) const;
    // The key numbers of a track's records, in record order.
    std::vector<uint8_t> TrackKeys(uint32_t track) const;
    // The presses of one key of a track, in beats; none when the track has no record of it.
    std::vector<double> KeyPresses(uint32_t track, uint8_t key) const;
    // The latest beat of any note event of any track.
    double LastEventBeat() const;
    // The frame of the decoded song where a beat of the music's clock starts.
    size_t FrameAt(double beat) const;
    // The master as it must leave the mixer: its loudest sample at or below -1 dBFS but above half
    // of full scale, and no DC offset on either channel.
    void ExpectMasterNearFullScaleWithoutOffset() const;
    // The decoded song is the whole stream, reaches at least the last beat, and its master is as
    // ExpectMasterNearFullScaleWithoutOffset wants it.
    void ExpectWholeSongNearFullScale(double last_beat) const;
    // Over a section the level stays within tolerance dB of level_db, kick and bass (below 120 Hz)
    // keep under low_max of the energy and the hats (above 5 kHz) give more than high_min.
    void ExpectBalancedSection(double from_beat, double to_beat, double level_db, double tolerance, double low_max,
                               double high_min) const;
    // Level in dBFS of both channels of the decoded song over a span of beats.
    double RmsDb(double from_beat, double to_beat) const;
    // The share of the energy of the channels' mean over a span of beats that a one-pole filter at
    // hz keeps: below hz with low true, above it otherwise.
    double EnergyShare(double from_beat, double to_beat, double hz, bool low) const;
    // The share of the energy of the channels' mean over a span of beats between low_hz and high_hz,
    // through second-order Butterworth high- and low-passes at those edges.
    double BandShare(double from_beat, double to_beat, double low_hz, double high_hz) const;
    // The loudness of both channels over a span of beats in LUFS, K-weighted as loudness meters
    // weigh it, without their gates (a section of a song has no silence worth gating).
    double LoudnessLufs(double from_beat, double to_beat) const;
    // The loudest sample of either channel over a span of beats, in dBFS.
    double PeakDb(double from_beat, double to_beat) const;
    // The loudest sample of either channel of the decoded song over the 50 ms from a frame.
    float LoudestAfter(long frame) const;
    // The first frame within 50 ms either side of a frame where either channel passes level; -1 for
    // none. Against the frame where a hit's note starts, it tells how far the audio's onset is off.
    long FirstFrameAbove(long frame, float level) const;

    ScopedLooseAssets _loose;
    ScopedWorkDir _folder;
    std::unique_ptr<Music> _music;

private:
    long OnsetWindow() const;

    int32_t _production;
    std::vector<std::string> _shipped;
    std::vector<std::string> _generated;
};
