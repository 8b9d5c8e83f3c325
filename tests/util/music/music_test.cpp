/*
 * Tests Music's time model, its silent clock and its decoded song. The fixture uses loose files, a
 * manual audio output and a millisecond counter held by the test. Without a music path, Music runs
 * on a silent clock fed by that counter. With an mp3 or ogg file, it decodes the whole song to
 * floats, and to 16-bit samples when a video dump is set. It plays the stream through the manual
 * output, whose rendered frames set the play position. Death tests cover load errors, which end
 * the run with exit code 1, and damaged files that still play in part.
 */
#include "util/music/music.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/audio_files.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/clock.h"
#include "util/data/data.h"

namespace {

using ::testing::ContainsRegex;

// 2 s of 44100 Hz frames; each frame is two 16-bit channels.
constexpr uint32_t kToneFrames = 88200;  // 2 s at 44100 Hz
// 88200 frames × 4 bytes = 352800, the byte position at the end of the tone.
constexpr int32_t kToneBytes = kToneFrames * 4;

// Run settings of the debug production (silent clock) in loose-file mode, the manual audio output
// and a millisecond counter the test moves.
class MusicTest : public ::testing::Test {
protected:
    // datafile_mode 0 makes assets load as loose files. A fresh run settings object without a
    // music path gives Music its silent clock.
    void SetUp() override {
        CreateRunSettings(0, 0);
        datafile_mode = 0;
        audio::UseManualOutput(true);
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _tick; };
        os::SetClockSource(clocks);
    }
    void TearDown() override {
        os::ResetClockSource();
        audio::UseManualOutput(false);
    }

    // Points the run settings at a tone from the test assets. It must run before Music is built,
    // since the constructor loads the song.
    static void UseMusic(const std::string& name) { GetRunSettings().music_path = audio_test::TonePath(name); }

    uint64_t _tick = 5000;
};

struct TimeCase {
    double bpm;
    double beat_offset;
    double seconds;
    float beat;
    double row;
};

TEST_F(MusicTest, TimeModelGivesBeatsAndRowsFromSecondsTempoAndOffset) {
    // Beat = seconds × bpm / 60 + offset, and row = beat × 8. For 120 bpm and offset -0.04 at 1.5
    // s, the beat is 3 - 0.04 = 2.96 and the row 23.68. For 90 bpm and offset -2 at 1 s, the beat
    // is 1.5 - 2 = -0.5 and the row -4.
    const TimeCase cases[] = {
        {120.0, 0.0, 1.5, 3.0f, 24.0},
        {120.0, -0.04, 1.5, 2.96f, 23.68},
        {75.0, 0.0, 0.8, 1.0f, 8.0},
        {140.0, 0.5, 0.0, 0.5f, 4.0},
        {90.0, -2.0, 1.0, -0.5f, -4.0},
        {174.0, 0.25, 60.0, 174.25f, 1394.0},
    };
    Music music;
    for (const TimeCase& c : cases) {
        // The time fields are set on one Music, so every case reads the same object with new tempo
        // and offset.
        music._bpm = c.bpm;
        music._beat_offset = c.beat_offset;
        music.SetPositionSeconds(c.seconds);
        EXPECT_DOUBLE_EQ(music.GetSeconds(), c.seconds);
        EXPECT_FLOAT_EQ(music.GetBeat(), c.beat) << c.bpm << " bpm, offset " << c.beat_offset;
        EXPECT_NEAR(music.GetRow(), c.row, 1e-9) << c.bpm << " bpm, offset " << c.beat_offset;
    }
    // The row the tracker gets is the floor: 23.68 -> 23, -4.0 stays -4.
    music._bpm = 120.0;
    music._beat_offset = -0.04;
    music.SetPositionSeconds(1.5);
    // The floor rounds negative rows down, where a plain cast would round them toward zero.
    EXPECT_EQ(static_cast<int32_t>(std::floor(music.GetRow())), 23);
}

TEST_F(MusicTest, SilentClockFollowsTheMillisecondCounterOnlyInUpdateAndStopsWhilePaused) {
    Music music;
    EXPECT_TRUE(music.IsSilentClock());
    _tick = 10000;
    // Start records the counter at 10000, so position 0 means 10000 on the counter.
    music.Start();
    _tick = 10250;
    EXPECT_EQ(music.GetRawPosition(), 0);  // only Update advances it
    music.Update();
    EXPECT_EQ(music.GetRawPosition(), 250);
    EXPECT_DOUBLE_EQ(music.GetSeconds(), 0.25);

    _tick = 10400;
    // Pausing counts the 150 ms from 10250 to 10400 first, so the pause holds 400, not the 250 of
    // the last Update.
    music.TogglePause();  // counts the 150 ms up to the pause
    EXPECT_EQ(music.GetRawPosition(), 400);
    _tick = 20000;
    music.Update();
    EXPECT_EQ(music.GetRawPosition(), 400);
    EXPECT_TRUE(music.IsRunning());

    _tick = 21000;
    // Resuming takes the counter at 21000 as the new base, so the 11 s spent paused are not
    // counted.
    music.TogglePause();  // resumes from 400, not from the wall clock
    _tick = 21100;
    music.Update();
    EXPECT_EQ(music.GetRawPosition(), 500);

    // The counter is read as 32 bits: a wrap between two frames still counts forward.
    _tick = 0xFFFFFF00u;
    music.Update();
    const int32_t before = music.GetRawPosition();
    // The 33-bit value wraps to 0x100 in 32 bits, and 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32.
    _tick = 0x100000100u;
    music.Update();
    EXPECT_EQ(music.GetRawPosition() - before, 0x200);
    EXPECT_TRUE(music.IsRunning());
}

TEST_F(MusicTest, SilentClockHasNoStreamData) {
    Music music;
    music.Start();
    // With no stream, the length is a fixed large value, so the silent clock has no end.
    EXPECT_DOUBLE_EQ(music.GetLengthSeconds(), 99999.999);
    EXPECT_EQ(music._sample_count, 0u);
    EXPECT_TRUE(music._song_float.empty());
    EXPECT_EQ(music._wave_format.nChannels, 0);
    float samples[4] = {7.0f, 7.0f, 7.0f, 7.0f};
    // Both reads return without touching the buffer, which keeps its 7s.
    music.GetCurrentSamples(samples, 4);
    music.GetFFT(samples, 1.0);
    EXPECT_THAT(samples, ::testing::Each(7.0f));

    struct Case {
        double seconds;
        int32_t ms;
    };
    // Seconds become whole milliseconds cut toward zero: 1.2345 gives 1234, and -0.0019 is -1.9
    // ms, giving -1. Values too large clamp to the int32 maximum and NaN gives 0.
    for (const Case& c : {Case{1.2345, 1234}, Case{-0.0019, -1}, Case{1e12, std::numeric_limits<int32_t>::max()},
                          Case{std::nan(""), 0}}) {
        music.SetPositionSeconds(c.seconds);
        EXPECT_EQ(music.GetRawPosition(), c.ms) << c.seconds;
    }
}

class MusicStreamTest : public MusicTest, public ::testing::WithParamInterface<std::string> {};

// The suffix of the parameter names each instance "mp3" or "ogg".
INSTANTIATE_TEST_SUITE_P(Tones, MusicStreamTest, ::testing::Values("tone_1k_2s.mp3", "tone_1k_2s.ogg"),
                         [](const auto& info) { return info.param.substr(info.param.size() - 3); });

TEST_P(MusicStreamTest, LoadsTheWholeSongAndItsFormat) {
    UseMusic(GetParam());
    // A video dump makes the constructor decode the whole song at once and keep 16-bit samples
    // too.
    GetRunSettings().avi_dump = true;
    Music music;
    EXPECT_FALSE(music.IsSilentClock());
    EXPECT_DOUBLE_EQ(music.GetLengthSeconds(), 2.0);
    // _sample_count counts values, not frames: two channels per frame.
    EXPECT_EQ(music._sample_count, kToneFrames * 2);
    ASSERT_EQ(music._song_float.size(), kToneFrames * 2);
    ASSERT_EQ(music._song_pcm.size(), kToneFrames * 2);
    const avifile::WAVEFORMATEX& f = music._wave_format;
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 0);
    // Both lists hold the same song, sample for sample, to the end.
    for (size_t i = 0; i < music._song_pcm.size(); i += 97) {
        // Every 97th value, so the check samples the whole song. 16-bit values equal the float
        // times 32768 to within half a step.
        ASSERT_NEAR(music._song_pcm[i], music._song_float[i] * 32768.0f, 0.5f) << "value " << i;
    }
    EXPECT_NEAR(music._song_pcm.back(), music._song_float.back() * 32768.0f, 0.5f);
    double power = 0.0;
    // Float values 44100 to 132300 are frames 22050 to 66150, the second from 0.5 s to 1.5 s.
    // 0.3536 is the RMS of a sine whose peak is 0.5.
    for (size_t i = 44100; i < 132300; ++i) power += music._song_float[i] * music._song_float[i];
    EXPECT_NEAR(std::sqrt(power / 88200), 0.3536, 0.02);
}

TEST_P(MusicStreamTest, WithoutAVideoDumpTheSongDecodesBesideTheLoadingToTheSameSamples) {
    UseMusic(GetParam());
    GetRunSettings().avi_dump = true;
    std::vector<float> at_once;
    {
        Music music;
        // The copy keeps the floats after the first Music is gone.
        at_once = music._song_float;
    }
    GetRunSettings().avi_dump = false;
    Music music;
    // Without a video dump, decoding runs beside loading, and the floats can be read only after
    // AwaitSong.
    music.AwaitSong();
    EXPECT_TRUE(music._song_float == at_once);
    EXPECT_TRUE(music._song_pcm.empty());
    // Waiting again changes nothing.
    music.AwaitSong();
    EXPECT_TRUE(music._song_float == at_once);
}

TEST_P(MusicStreamTest, ThePlayPositionIsTheClock) {
    UseMusic(GetParam());
    GetRunSettings().bpm = 120.0f;
    GetRunSettings().beat_offset = -0.5f;
    Music music;
    EXPECT_TRUE(music._song_pcm.empty());  // only a video dump needs 16-bit samples
    music.Start();
    EXPECT_TRUE(music.IsRunning());
    audio::RenderManualOutput(22050);
    // The manual output moves the play position only by rendered frames: 22050 frames × 4 bytes.
    EXPECT_EQ(music.GetRawPosition(), 22050 * 4);
    EXPECT_DOUBLE_EQ(music.GetSeconds(), 0.5);
    // 0.5 s at 120 bpm is beat 1, and the offset of -0.5 makes it 0.5, which is row 4.
    EXPECT_FLOAT_EQ(music.GetBeat(), 0.5f);
    EXPECT_DOUBLE_EQ(music.GetRow(), 4.0);

    float samples[6];
    music.GetCurrentSamples(samples, 6);
    // Byte position 22050 × 4 is frame 22050, whose first float is at index 22050 × 2.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(samples[i], music._song_float[22050 * 2 + i]);

    music.TogglePause();
    audio::RenderManualOutput(1000);
    EXPECT_EQ(music.GetRawPosition(), 22050 * 4);
    EXPECT_TRUE(music.IsRunning());
    // Seeking works while paused: 1.25 s is 55125 frames.
    music.SetPositionSeconds(1.25);
    EXPECT_EQ(music.GetRawPosition(), 55125 * 4);
    EXPECT_DOUBLE_EQ(music.GetSeconds(), 1.25);

    // Past the end: refused with the library's position error, and the position stays.
    music.SetPositionSeconds(2.5);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorPosition);
    EXPECT_EQ(music.GetRawPosition(), 55125 * 4);

    // A window reaching past the end gets the song's last samples, then silence.
    music.SetPositionSeconds(2.0 - 2.0 / 44100);
    std::vector<float> window(4096, 9.0f);
    music.GetCurrentSamples(window.data(), window.size());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(window[i], music._song_float[kToneFrames * 2 - 4 + i]);
    EXPECT_TRUE(std::all_of(window.begin() + 4, window.end(), [](float v) { return v == 0.0f; }));

    music.TogglePause();
    // Rendering a full second after resuming runs past the song's end, so the stream stops by
    // itself.
    audio::RenderManualOutput(44100);
    EXPECT_FALSE(music.IsRunning());
}

TEST_P(MusicStreamTest, FftAtABeatPeaksAtTheToneAndLeavesPlaybackAlone) {
    UseMusic(GetParam());
    GetRunSettings().bpm = 120.0f;
    GetRunSettings().beat_offset = 0.25f;
    Music music;
    music.Start();
    audio::RenderManualOutput(4410);
    std::vector<float> magnitudes(1024, -1.0f);
    // Beat 2.25 minus the 0.25 offset is 2 beats, 1 s at 120 bpm.
    music.GetFFT(magnitudes.data(), 2.25);  // 1 s
    // 1024 magnitudes come from 2048 frames, so bins are 44100/2048 ≈ 21.5 Hz wide, and 1000 Hz
    // falls in bin 46.
    EXPECT_EQ(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin(), 46);
    // The FFT reads 2048 frames through the separate decode stream, which stops 2048 frames past
    // the asked position. The play position at 4410 frames stays where the output left it.
    EXPECT_EQ(audio::ChannelGetPosition(music._decode_stream, audio::kPosByte), (44100u + 2048u) * 4);
    EXPECT_EQ(music.GetRawPosition(), 4410 * 4);

    // A negative beat reads at the play position.
    std::fill(magnitudes.begin(), magnitudes.end(), -1.0f);
    music.GetFFT(magnitudes.data(), -1.0);
    EXPECT_EQ(audio::ChannelGetPosition(music._decode_stream, audio::kPosByte), (4410u + 2048u) * 4);
    EXPECT_EQ(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin(), 46);
}

TEST_F(MusicTest, AMissingMusicFileThrowsFromTheAssetRead) {
    UseMusic("no_such_tone.mp3");
    // The constructor itself throws, before any stream exists.
    EXPECT_THROW(Music music, std::runtime_error);
}

TEST_F(MusicTest, IsRunningTurnsFalseByItselfWhenTheSongEnds) {
    // The real output plays in real time; on a machine without sound, SDL's silent driver does.
    audio::UseManualOutput(false);
    os::ResetClockSource();
    UseMusic("tone_1k_2s.ogg");
    Music music;
    music.Start();
    EXPECT_TRUE(music.IsRunning());
    // Bounded wait, far longer than the 2-second tone.
    for (int i = 0; i < 1500 && music.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(music.IsRunning());
    // The position stops at the song's end, exactly kToneBytes.
    EXPECT_EQ(music.GetRawPosition(), kToneBytes);
}

struct FatalCase {
    const char* name;
    std::string music_path;
    const char* message;
};

// Text under a music file's name; the death test writes it.
const char* const kNotAudioFile = "zorvane_music_test_not_audio.mp3";

class MusicDeathTest : public MusicTest, public ::testing::WithParamInterface<FatalCase> {};

// Each case's name names its instance. Extensions are matched case-sensitively, so .MP3 is
// refused. A path without an extension yields an empty format between two spaces in the message.
INSTANTIATE_TEST_SUITE_P(
    Loading, MusicDeathTest,
    ::testing::Values(FatalCase{"UpperCaseExtension", "data/music/song.MP3", "Music format .MP3 not supported"},
                      FatalCase{"NoExtension", "data/music/song", "Music format  not supported"},
                      FatalCase{"MonoStream", audio_test::TonePath("tone_mono.mp3"), "Assert failed"},
                      FatalCase{"NotAudio", kNotAudioFile, "Failed to create stream chan!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MusicDeathTest, EndsTheRunWithTheLoadersMessage) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            if (GetParam().music_path == kNotAudioFile) std::ofstream(kNotAudioFile) << std::string(4000, 'x');
            GetRunSettings().music_path = GetParam().music_path;
            Music music;
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(std::string("Error in file src/util/music/music\\.cpp:[0-9]+:\n") + GetParam().message + "\n"));
}

struct DamagedCase {
    const char* name;
    const char* tone;
    size_t noise_from;
    size_t noise_to;
};

TEST_F(MusicTest, ADamagedStreamPlaysWhatCanBeDecodedAndTheLogNamesTheFile) {
    // Noise replaces bytes from noise_from up to noise_to, and SIZE_MAX carries it to the end of
    // the file.
    const DamagedCase cases[] = {
        {"mp3 noise to the end", "tone_1k_2s.mp3", 4096, SIZE_MAX},
        {"mp3 noise in the middle", "tone_1k_2s.mp3", 4096, 8192},
        {"ogg noise to the end", "music_like_3s.ogg", 8500, SIZE_MAX},
        {"ogg noise in the middle", "music_like_3s.ogg", 8500, 9500},
    };
    for (const DamagedCase& c : cases) {
        // A working folder for each case, so that each song file is gone after its case.
        ScopedWorkDir dir;
        const std::vector<char> bytes = audio_test::WithNoise(audio_test::ReadTone(c.tone), c.noise_from, c.noise_to);
        // The last four characters include the dot; the regex below escapes that dot with the
        // added backslash.
        const std::string extension = std::string(c.tone).substr(std::string(c.tone).size() - 4);
        GetRunSettings().music_path = dir.Write("data/music/song" + extension, std::string(bytes.begin(), bytes.end()));

        ::testing::internal::CaptureStdout();
        {
            Music music;
            music.AwaitSong();
            // The part before the noise, over a quarter second, still decodes, and at least one
            // sample is not silent.
            EXPECT_GT(music.GetLengthSeconds(), 0.25) << c.name;
            EXPECT_TRUE(std::any_of(music._song_float.begin(), music._song_float.end(), [](float v) { return v != 0.0f; }))
                << c.name;
        }
        // The damage line goes to stdout only after the song has been awaited, which is why the
        // capture spans the whole scope.
        EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                    ContainsRegex("Music file 'data/music/song\\" + extension +
                                  "' is damaged: what is no audio is skipped, [0-9]+\\.[0-9][0-9] s of it play\n"))
            << c.name;
    }

    // An intact file says nothing of the kind.
    UseMusic("tone_1k_2s.mp3");
    ::testing::internal::CaptureStdout();
    {
        Music music;
        music.AwaitSong();
    }
    // The check is for the "Music file" prefix shared by every damage and no-audio message.
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::Not(::testing::HasSubstr("Music file")));
}

// A song cut short plays what there is, as a song whose end is noise does; both say so in the log.
TEST_F(MusicTest, ASongCutShortOrWithFlippedBytesPlaysLoggedAsDamagedWithTheDecoderQuiet) {
    struct Case {
        const char* name;
        std::vector<char> bytes;
        double max_seconds;
    };
    const std::vector<char> tone = audio_test::ReadTone("tone_1k_2s.mp3");
    const Case cases[] = {
        // Its Info tag states 2 s; a tenth of the bytes holds a tenth of that.
        {"cut to a tenth", std::vector<char>(tone.begin(), tone.begin() + tone.size() / 10), 0.25},
        // These flips make a layer II frame, whose decoding libmpg123 reports on standard error even
        // when told to be quiet.
        {"every 50th byte flipped from byte 10 on", audio_test::WithEveryNthByteFlipped(tone, 50, 10), 2.0},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        GetRunSettings().music_path = dir.Write("data/music/song.mp3", std::string(c.bytes.begin(), c.bytes.end()));

        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        {
            Music music;
            music.Start();
            EXPECT_GT(music.GetLengthSeconds(), 0.0) << c.name;
            // The cut file's length must follow the bytes present, not the 2 s its tag states.
            EXPECT_LE(music.GetLengthSeconds(), c.max_seconds) << c.name;
            EXPECT_TRUE(music.IsRunning()) << c.name;
            EXPECT_TRUE(std::any_of(music._song_float.begin(), music._song_float.end(), [](float v) { return v != 0.0f; }))
                << c.name;
        }
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                    ContainsRegex("Music file 'data/music/song\\.mp3' is damaged: what is no audio is skipped, "
                                  "[0-9]+\\.[0-9][0-9] s of it play\n"))
            << c.name;
        // The decoder must print nothing on stderr, not even for the layer II frames.
        EXPECT_EQ(printed, "") << c.name;
    }
}

TEST_F(MusicTest, AStreamOfNothingButNoiseEndsTheRunNamingTheFile) {
    ScopedWorkDir dir;
    // 16508 zero bytes, all turned to noise from byte 0, so no part of the file is audio.
    const std::vector<char> noise = audio_test::WithNoise(std::vector<char>(16508), 0);
    for (const char* name : {"data/music/noise.mp3", "data/music/noise.ogg"}) {
        // Both files are written in the parent, and each child reads its own path.
        const std::string path = dir.Write(name, std::string(noise.begin(), noise.end()));
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                GetRunSettings().music_path = path;
                Music music;
            },
            ::testing::ExitedWithCode(1),
            ContainsRegex("Music file '" + std::string(name) +
                          "' holds no audio that can be decoded\n(.|\n)*"
                          "Error in file src/util/music/music\\.cpp:[0-9]+:\nFailed to create stream chan!\n"));
    }
}

TEST_F(MusicTest, APackedSongOfNoBytesEndsTheRunNamingTheFile) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            datafile_mode = 1;
            DataFile::AddEntry(DataFileEntry{"data/music/empty.ogg", {}, false});
            GetRunSettings().music_path = "data/music/empty.ogg";
            Music music;
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex("Music file 'data/music/empty\\.ogg' holds no audio that can be decoded\n"
                      "\\[[0-9:]+\\] Error in file src/util/music/music\\.cpp:[0-9]+:\nFailed to create stream chan!\n"));
}

TEST_F(MusicTest, NullSampleBuffersEndTheRun) {
    UseMusic("tone_1k_2s.mp3");
    // Each kind of read gets its own child process, since the first null buffer ends the run.
    for (const bool fft : {false, true}) {
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                Music music;
                if (fft) {
                    music.GetFFT(nullptr, 0.0);
                } else {
                    music.GetCurrentSamples(nullptr, 16);
                }
            },
            ::testing::ExitedWithCode(1), ContainsRegex("music\\.cpp:[0-9]+:\nInvalid buffer\n"));
    }
}

}  // namespace
