#include "support/production_music_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "quellsystem/quellsystem.h"
#include "system/audio/manual_output.h"

ProductionMusicTest::ProductionMusicTest(int32_t production, std::vector<std::string> shipped,
                                         std::vector<std::string> generated)
    : _production(production), _shipped(std::move(shipped)), _generated(std::move(generated)) {}

void ProductionMusicTest::SetUp() {
    namespace fs = std::filesystem;
    CreateRunSettings(_production, 0);
    audio::UseManualOutput(true);
    const fs::path music = _folder.Path() / "data/music";
    fs::create_directories(music);
    for (const std::string& name : _shipped) {
        fs::copy_file(fs::path(ZORVANE_SOURCE_DIR) / "data/music" / name, music / name);
    }
    for (const std::string& name : _generated) {
        fs::copy_file(fs::path(ZORVANE_GENERATED_ROOT) / "data/music" / name, music / name);
    }
    _music = std::make_unique<Music>();
    _music->AwaitSong();
}

void ProductionMusicTest::TearDown() {
    _music.reset();
    audio::UseManualOutput(false);
}

std::vector<double> ProductionMusicTest::RecordPresses(uint32_t track, size_t key_record) const {
    std::vector<double> presses;
    for (double beat : _music->_note_data->_tracks.at(track)._keys.at(key_record)._beats) {
        if (!std::signbit(beat)) presses.push_back(beat);
    }
    return presses;
}

double ProductionMusicTest::LastEventBeat() const {
    double last_event = 0.0;
    for (const NoteTrack& track : _music->_note_data->_tracks) {
        for (const KeyNotes& key : track._keys) {
            for (double beat : key._beats) last_event = std::max(last_event, std::fabs(beat));
        }
    }
    return last_event;
}

size_t ProductionMusicTest::FrameAt(double beat) const {
    return static_cast<size_t>(std::lround(beat * 60.0 / _music->_bpm * _music->_wave_format.nSamplesPerSec));
}

void ProductionMusicTest::ExpectMasterNearFullScaleWithoutOffset() const {
    const std::vector<float>& song = _music->_song_float;
    ASSERT_GT(song.size(), 0u);
    double peak = 0.0;
    double sum[2] = {0.0, 0.0};
    for (size_t i = 0; i < song.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(song[i])));
        sum[i % 2] += song[i];
    }
    EXPECT_LE(peak, std::pow(10.0, -1.0 / 20.0)) << "above -1 dBFS";
    EXPECT_GT(peak, 0.5) << "the master is not near full scale";
    for (double channel : sum) EXPECT_LT(std::fabs(channel / (song.size() / 2)), 1e-4) << "DC";
}

void ProductionMusicTest::ExpectWholeSongNearFullScale(double last_beat) const {
    const std::vector<float>& song = _music->_song_float;
    ASSERT_EQ(song.size(), _music->_sample_count);
    ASSERT_GE(song.size(), 2 * FrameAt(last_beat) - 2);
    ExpectMasterNearFullScaleWithoutOffset();
}

void ProductionMusicTest::ExpectBalancedSection(double from_beat, double to_beat, double level_db, double tolerance,
                                                double low_max, double high_min) const {
    EXPECT_NEAR(RmsDb(from_beat, to_beat), level_db, tolerance);
    EXPECT_LT(EnergyShare(from_beat, to_beat, 120.0, true), low_max);
    EXPECT_GT(EnergyShare(from_beat, to_beat, 5000.0, false), high_min);
}

double ProductionMusicTest::RmsDb(double from_beat, double to_beat) const {
    const std::vector<float>& song = _music->_song_float;
    const size_t first = FrameAt(from_beat), last = FrameAt(to_beat);
    double sum = 0.0;
    for (size_t i = 2 * first; i < 2 * last; ++i) sum += static_cast<double>(song.at(i)) * song.at(i);
    return 10.0 * std::log10(sum / (2.0 * static_cast<double>(last - first)) + 1e-20);
}

double ProductionMusicTest::EnergyShare(double from_beat, double to_beat, double hz, bool low) const {
    const std::vector<float>& song = _music->_song_float;
    const double a = std::exp(-2.0 * M_PI * hz / static_cast<double>(_music->_wave_format.nSamplesPerSec));
    double smooth = 0.0, kept = 0.0, all = 0.0;
    for (size_t frame = FrameAt(from_beat); frame < FrameAt(to_beat); ++frame) {
        const double x = 0.5 * (song.at(2 * frame) + song.at(2 * frame + 1));
        smooth = (1.0 - a) * x + a * smooth;
        const double part = low ? smooth : x - smooth;
        kept += part * part;
        all += x * x;
    }
    return kept / all;
}

std::vector<uint8_t> ProductionMusicTest::TrackKeys(uint32_t track) const {
    std::vector<uint8_t> keys;
    for (const KeyNotes& key : _music->_note_data->_tracks.at(track)._keys) keys.push_back(key._key);
    return keys;
}

std::vector<double> ProductionMusicTest::KeyPresses(uint32_t track, uint8_t key) const {
    const std::vector<uint8_t> keys = TrackKeys(track);
    const auto record = std::find(keys.begin(), keys.end(), key);
    if (record == keys.end()) return {};
    return RecordPresses(track, static_cast<size_t>(record - keys.begin()));
}

namespace {

float FrameLevel(const std::vector<float>& song, long frame) {
    return std::max(std::fabs(song.at(2 * frame)), std::fabs(song.at(2 * frame + 1)));
}

}  // namespace

long ProductionMusicTest::OnsetWindow() const {
    return static_cast<long>(0.05 * _music->_wave_format.nSamplesPerSec);
}

float ProductionMusicTest::LoudestAfter(long frame) const {
    float loudest = 0.0f;
    for (long at = frame; at < frame + OnsetWindow(); ++at) {
        loudest = std::max(loudest, FrameLevel(_music->_song_float, at));
    }
    return loudest;
}

long ProductionMusicTest::FirstFrameAbove(long frame, float level) const {
    for (long at = std::max(0L, frame - OnsetWindow()); at < frame + OnsetWindow(); ++at) {
        if (FrameLevel(_music->_song_float, at) > level) return at;
    }
    return -1;
}
