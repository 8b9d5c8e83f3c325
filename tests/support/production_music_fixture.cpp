/*
 * Loads a production's music in a private working folder and measures the decoded stereo song at
 * beat positions. SetUp writes the run settings, turns on manual audio output, copies the listed
 * shipped and generated files into data/music and then makes the Music; TearDown drops the Music
 * before turning manual output off. Every measure turns beats into frames with FrameAt and reads
 * the interleaved floats of _song_float, left at 2*f and right at 2*f+1 for frame f. Note events
 * come from the note data's tracks, where a negative beat marks a release.
 */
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
        // With default options copy_file throws when the source is missing or the destination
        // already exists, so each name must exist in its tree and be listed once across both
        // lists.
        fs::copy_file(fs::path(ZORVANE_SOURCE_DIR) / "data/music" / name, music / name);
    }
    for (const std::string& name : _generated) {
        fs::copy_file(fs::path(ZORVANE_GENERATED_ROOT) / "data/music" / name, music / name);
    }
    _music = std::make_unique<Music>();
    _music->AwaitSong();
}

void ProductionMusicTest::TearDown() {
    // The Music goes while manual output is still on, the reverse of SetUp's order.
    _music.reset();
    audio::UseManualOutput(false);
}

std::vector<double> ProductionMusicTest::RecordPresses(uint32_t track, size_t key_record) const {
    std::vector<double> presses;
    // at() throws for a track or record index out of range instead of reading past the tables.
    for (double beat : _music->_note_data->_tracks.at(track)._keys.at(key_record)._beats) {
        // signbit also catches -0.0, so a release at beat 0 is not counted as a press.
        if (!std::signbit(beat)) presses.push_back(beat);
    }
    return presses;
}

double ProductionMusicTest::LastEventBeat() const {
    double last_event = 0.0;
    for (const NoteTrack& track : _music->_note_data->_tracks) {
        for (const KeyNotes& key : track._keys) {
            // fabs folds releases, stored negative, in with presses: a note released at beat 64
            // makes the result 64.
            for (double beat : key._beats) last_event = std::max(last_event, std::fabs(beat));
        }
    }
    return last_event;
}

size_t ProductionMusicTest::FrameAt(double beat) const {
    // Beats become seconds at 60/bpm, then frames at the sample rate, rounded to the nearest
    // frame: at 120 bpm and 44100 Hz, beat 8 is 4 s, frame 176400.
    return static_cast<size_t>(std::lround(beat * 60.0 / _music->_bpm * _music->_wave_format.nSamplesPerSec));
}

void ProductionMusicTest::ExpectMasterNearFullScaleWithoutOffset() const {
    const std::vector<float>& song = _music->_song_float;
    ASSERT_GT(song.size(), 0u);
    double peak = 0.0;
    double sum[2] = {0.0, 0.0};
    for (size_t i = 0; i < song.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(song[i])));
        // Even indices are left and odd are right, so sum[0] and sum[1] total each channel.
        sum[i % 2] += song[i];
    }
    // 10^(-1/20) is about 0.891, the amplitude of -1 dBFS.
    EXPECT_LE(peak, std::pow(10.0, -1.0 / 20.0)) << "above -1 dBFS";
    EXPECT_GT(peak, 0.5) << "the master is not near full scale";
    // song.size()/2 is the frame count per channel; a mean magnitude below 1e-4 counts as no DC
    // offset.
    for (double channel : sum) EXPECT_LT(std::fabs(channel / (song.size() / 2)), 1e-4) << "DC";
}

void ProductionMusicTest::ExpectWholeSongNearFullScale(double last_beat) const {
    const std::vector<float>& song = _music->_song_float;
    ASSERT_EQ(song.size(), _music->_sample_count);
    // Two floats per frame; the bound asks only that the song reaches the frame before the last
    // beat's frame, which leaves room for FrameAt's rounding.
    ASSERT_GE(song.size(), 2 * FrameAt(last_beat) - 2);
    ExpectMasterNearFullScaleWithoutOffset();
}

void ProductionMusicTest::ExpectBalancedSection(double from_beat, double to_beat, double level_db, double tolerance,
                                                double low_max, double high_min) const {
    EXPECT_NEAR(RmsDb(from_beat, to_beat), level_db, tolerance);
    // Both shares come from one-pole filters: the low share at 120 Hz and the high share at 5 kHz.
    EXPECT_LT(EnergyShare(from_beat, to_beat, 120.0, true), low_max);
    EXPECT_GT(EnergyShare(from_beat, to_beat, 5000.0, false), high_min);
}

double ProductionMusicTest::RmsDb(double from_beat, double to_beat) const {
    const std::vector<float>& song = _music->_song_float;
    const size_t first = FrameAt(from_beat), last = FrameAt(to_beat);
    double sum = 0.0;
    // Squares of both channels over frames [first, last), read through at() so a span past the
    // song's end throws.
    for (size_t i = 2 * first; i < 2 * last; ++i) sum += static_cast<double>(song.at(i)) * song.at(i);
    // The mean square is taken over 2*(last-first) samples; 10*log10 of power equals 20*log10 of
    // amplitude, and the 1e-20 floor turns silence into -200 dB instead of -inf.
    return 10.0 * std::log10(sum / (2.0 * static_cast<double>(last - first)) + 1e-20);
}

double ProductionMusicTest::EnergyShare(double from_beat, double to_beat, double hz, bool low) const {
    const std::vector<float>& song = _music->_song_float;
    // a is the pole of a one-pole low-pass with its corner at hz: at 44100 Hz and 120 Hz, a =
    // exp(-0.0171), about 0.983.
    const double a = std::exp(-2.0 * M_PI * hz / static_cast<double>(_music->_wave_format.nSamplesPerSec));
    double smooth = 0.0, kept = 0.0, all = 0.0;
    for (size_t frame = FrameAt(from_beat); frame < FrameAt(to_beat); ++frame) {
        // The filters run on the mid signal, the mean of left and right.
        const double x = 0.5 * (song.at(2 * frame) + song.at(2 * frame + 1));
        smooth = (1.0 - a) * x + a * smooth;
        // smooth follows the part below hz, and the input minus smooth is the part above it.
        const double part = low ? smooth : x - smooth;
        kept += part * part;
        all += x * x;
    }
    return kept / all;
}

namespace {

// A second-order section, run sample by sample.
class Biquad {
public:
    // The coefficients are normalised so that a0 is 1; a1 and a2 are subtracted in the difference
    // equation.
    Biquad(double b0, double b1, double b2, double a1, double a2) : _b0(b0), _b1(b1), _b2(b2), _a1(a1), _a2(a2) {}

    // Butterworth high-pass or low-pass at hz.
    static Biquad Butterworth(double hz, double rate, bool high) {
        const double w = 2.0 * M_PI * hz / rate;
        // alpha is sin(w)/(2Q) with Q = 1/sqrt(2), the Butterworth Q.
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double cosw = std::cos(w);
        const double a0 = 1.0 + alpha;
        // edge is b0/a0: the high-pass uses (1+cos w)/2 with b1 = -2*b0, and the low-pass uses
        // (1-cos w)/2 with b1 = +2*b0.
        const double edge = (high ? 1.0 + cosw : 1.0 - cosw) / 2.0 / a0;
        return Biquad(edge, high ? -2.0 * edge : 2.0 * edge, edge, -2.0 * cosw / a0, (1.0 - alpha) / a0);
    }

    // The two stages of the K-weighting that loudness meters hear through: a shelf of about +4 dB
    // above 1.5 kHz, then a high-pass near 38 Hz, designed from their analogue prototypes.
    static Biquad KShelf(double rate) {
        // k = tan(pi f / rate) prewarps the analogue corner for the bilinear transform, so the
        // same design follows whatever sample rate it is given.
        const double k = std::tan(M_PI * 1681.974450955533 / rate);
        const double q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        return Biquad((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                      2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    }
    static Biquad KHighPass(double rate) {
        const double k = std::tan(M_PI * 38.13547087602444 / rate);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // The numerator 1, -2, 1 puts a double zero at DC, which removes any offset entirely.
        return Biquad(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
    }

    // Transposed direct form II: the two state values carry what past inputs and outputs
    // contribute, so each call costs five multiplies.
    double operator()(double x) {
        const double y = _b0 * x + _s1;
        _s1 = _b1 * x - _a1 * y + _s2;
        _s2 = _b2 * x - _a2 * y;
        return y;
    }

private:
    double _b0, _b1, _b2, _a1, _a2;
    // The state starts at zero, so the first samples of a span include the filter's start-up
    // transient.
    double _s1 = 0.0, _s2 = 0.0;
};

}  // namespace

double ProductionMusicTest::BandShare(double from_beat, double to_beat, double low_hz, double high_hz) const {
    const std::vector<float>& song = _music->_song_float;
    const double rate = static_cast<double>(_music->_wave_format.nSamplesPerSec);
    // A high-pass at low_hz cascaded with a low-pass at high_hz keeps the band between them, e.g.
    // 200 to 2000 Hz. New filters are made on each call, so spans are measured independently.
    Biquad high_pass = Biquad::Butterworth(low_hz, rate, true), low_pass = Biquad::Butterworth(high_hz, rate, false);
    double kept = 0.0, all = 0.0;
    for (size_t frame = FrameAt(from_beat); frame < FrameAt(to_beat); ++frame) {
        const double x = 0.5 * (song.at(2 * frame) + song.at(2 * frame + 1));
        const double part = low_pass(high_pass(x));
        kept += part * part;
        all += x * x;
    }
    return kept / all;
}

double ProductionMusicTest::LoudnessLufs(double from_beat, double to_beat) const {
    const std::vector<float>& song = _music->_song_float;
    const double rate = static_cast<double>(_music->_wave_format.nSamplesPerSec);
    double sum = 0.0;
    for (size_t channel = 0; channel < 2; ++channel) {
        // Each channel gets its own pair of filters, so one channel's state never carries into the
        // other's.
        Biquad shelf = Biquad::KShelf(rate), high_pass = Biquad::KHighPass(rate);
        for (size_t frame = FrameAt(from_beat); frame < FrameAt(to_beat); ++frame) {
            const double y = high_pass(shelf(song.at(2 * frame + channel)));
            sum += y * y;
        }
    }
    // Channel powers are added, not averaged: the sum of both channels' squares over the span's
    // frame count. -0.691 is the loudness formula's fixed offset.
    return -0.691 + 10.0 * std::log10(sum / static_cast<double>(FrameAt(to_beat) - FrameAt(from_beat)) + 1e-20);
}

double ProductionMusicTest::PeakDb(double from_beat, double to_beat) const {
    const std::vector<float>& song = _music->_song_float;
    float peak = 0.0f;
    for (size_t i = 2 * FrameAt(from_beat); i < 2 * FrameAt(to_beat); ++i) peak = std::max(peak, std::fabs(song.at(i)));
    // The 1e-10 floor gives -200 dB for silence instead of -inf.
    return 20.0 * std::log10(std::max(peak, 1e-10f));
}

std::vector<uint8_t> ProductionMusicTest::TrackKeys(uint32_t track) const {
    std::vector<uint8_t> keys;
    // The keys follow record order, so an index into this list is the key_record that
    // RecordPresses takes.
    for (const KeyNotes& key : _music->_note_data->_tracks.at(track)._keys) keys.push_back(key._key);
    return keys;
}

std::vector<double> ProductionMusicTest::KeyPresses(uint32_t track, uint8_t key) const {
    const std::vector<uint8_t> keys = TrackKeys(track);
    const auto record = std::find(keys.begin(), keys.end(), key);
    // An absent key gives an empty list rather than throwing.
    if (record == keys.end()) return {};
    // If a key appears in more than one record, only the first record is read.
    return RecordPresses(track, static_cast<size_t>(record - keys.begin()));
}

namespace {

float FrameLevel(const std::vector<float>& song, long frame) {
    // A frame's level is the magnitude of its louder channel.
    return std::max(std::fabs(song.at(2 * frame)), std::fabs(song.at(2 * frame + 1)));
}

}  // namespace

long ProductionMusicTest::OnsetWindow() const {
    // 50 ms in frames, truncated: 2205 at 44100 Hz.
    return static_cast<long>(0.05 * _music->_wave_format.nSamplesPerSec);
}

float ProductionMusicTest::LoudestAfter(long frame) const {
    float loudest = 0.0f;
    // at() throws when the window runs past the end of the song.
    for (long at = frame; at < frame + OnsetWindow(); ++at) {
        loudest = std::max(loudest, FrameLevel(_music->_song_float, at));
    }
    return loudest;
}

long ProductionMusicTest::FirstFrameAbove(long frame, float level) const {
    // The window starts at frame 0 at the earliest and can span up to 100 ms, so a crossing before
    // the note's frame is returned as well as one after it.
    for (long at = std::max(0L, frame - OnsetWindow()); at < frame + OnsetWindow(); ++at) {
        if (FrameLevel(_music->_song_float, at) > level) return at;
    }
    return -1;
}
