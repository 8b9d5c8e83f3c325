#include "system/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/audio_files.h"
#include "system/audio/fft.h"
#include "system/audio/manual_output.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint64_t kToneFrames = 2 * kRate;  // the tones are exactly 2 s long
constexpr uint64_t kToneBytes = kToneFrames * 4;
constexpr uint32_t kDecodeFlags = audio::kStreamDecode | audio::kStreamPrescan | audio::kAsyncFile;

// The library on the manual output, with both streams of one tone, as the music clock makes them.
class AudioStreamTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        audio::UseManualOutput(true);
        ASSERT_TRUE(audio::Init(-1, kRate, 0));
        _bytes = audio_test::ReadTone(GetParam());
        _play = audio::StreamCreateFile(true, _bytes.data(), 0, _bytes.size(), audio::kStreamPrescan);
        _decode = audio::StreamCreateFile(true, _bytes.data(), 0, _bytes.size(), kDecodeFlags);
        ASSERT_NE(_play, 0u);
        ASSERT_NE(_decode, 0u);
    }
    void TearDown() override {
        audio::Free();
        audio::UseManualOutput(false);
    }

    std::vector<float> DecodeAllFloats() {
        EXPECT_TRUE(audio::ChannelSetPosition(_decode, 0, audio::kPosByte));
        std::vector<float> song(kToneFrames * 2);
        const uint32_t bytes = static_cast<uint32_t>(song.size() * sizeof(float));
        EXPECT_EQ(audio::ChannelGetData(_decode, song.data(), bytes | audio::kDataFloat), bytes);
        return song;
    }

    std::vector<char> _bytes;
    audio::HSTREAM _play = 0;
    audio::HSTREAM _decode = 0;
};

INSTANTIATE_TEST_SUITE_P(Tones, AudioStreamTest, ::testing::Values("tone_1k_2s.mp3", "tone_1k_2s.ogg"),
                         [](const auto& info) { return info.param.substr(info.param.size() - 3); });

TEST_P(AudioStreamTest, LengthAndFormatAgreeWithTheFile) {
    const audio_test::ProbedStream probed = audio_test::Probe(audio_test::TonePath(GetParam()));
    audio::ChannelInfo info;
    ASSERT_TRUE(audio::ChannelGetInfo(_decode, &info));
    EXPECT_EQ(info.freq, static_cast<uint32_t>(probed.sample_rate));
    EXPECT_EQ(info.chans, static_cast<uint32_t>(probed.channels));
    EXPECT_EQ(info.flags & audio::kSample8Bits, 0u);

    const uint64_t length = audio::ChannelGetLength(_decode, audio::kPosByte);
    EXPECT_EQ(length, kToneBytes);
    EXPECT_EQ(audio::ChannelGetLength(_play, audio::kPosByte), length);
    const double seconds = audio::ChannelBytes2Seconds(_play, length);
    EXPECT_DOUBLE_EQ(seconds, 2.0);
    if (GetParam().ends_with(".ogg")) {
        // Ogg granule positions give the exact sample count.
        EXPECT_EQ(static_cast<uint64_t>(probed.duration_ts), kToneFrames);
    } else {
        // The container's figure counts whole MPEG frames including the encoder's delay and padding,
        // which gapless decoding removes: at most two frames of 1152 samples more.
        EXPECT_GE(probed.duration, seconds);
        EXPECT_LE(probed.duration - seconds, 2 * 1152.0 / kRate);
    }
}

TEST_P(AudioStreamTest, FloatAndPcmReadsMatchValueForValueAndEndCleanly) {
    const std::vector<float> floats = DecodeAllFloats();
    // A float read of n bytes moves the position by the n / 2 bytes of 16-bit output it stands for.
    EXPECT_EQ(audio::ChannelGetPosition(_decode, audio::kPosByte), kToneBytes);
    EXPECT_EQ(audio::ChannelIsActive(_decode), audio::kActiveStopped);
    float rest[16];
    EXPECT_EQ(audio::ChannelGetData(_decode, rest, sizeof rest | audio::kDataFloat), audio::kDwordError);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorEnded);

    ASSERT_TRUE(audio::ChannelSetPosition(_decode, 0, audio::kPosByte));
    std::vector<int16_t> pcm(floats.size());
    EXPECT_EQ(audio::ChannelGetData(_decode, pcm.data(), static_cast<uint32_t>(pcm.size() * 2)), kToneBytes);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float expected = std::clamp(floats[i] * 32768.0f, -32768.0f, 32767.0f);
        ASSERT_NEAR(pcm[i], expected, 0.5f) << "value " << i;
    }
    // The tone is a half-scale sine: its RMS away from the edges is 0.5 / sqrt(2).
    double power = 0.0;
    for (size_t i = floats.size() / 4; i < floats.size() * 3 / 4; ++i) power += floats[i] * floats[i];
    EXPECT_NEAR(std::sqrt(power / (floats.size() / 2)), 0.3536, 0.02);

    // A read that asks for more than is left gets what is left.
    ASSERT_TRUE(audio::ChannelSetPosition(_decode, kToneBytes - 400, audio::kPosByte));
    std::vector<float> tail(1000);
    EXPECT_EQ(audio::ChannelGetData(_decode, tail.data(), 4000 | audio::kDataFloat), 800u);
    EXPECT_EQ(tail[199], floats[floats.size() - 1]);
}

TEST_P(AudioStreamTest, FftOfTheKiloHertzTonePeaksAtItsBin) {
    ASSERT_TRUE(audio::ChannelSetPosition(_decode, kToneBytes / 2, audio::kPosByte));
    std::vector<float> magnitudes(1024, -1.0f);
    EXPECT_EQ(audio::ChannelGetData(_decode, magnitudes.data(), audio::kDataFFT2048), 2048u * 4);
    EXPECT_EQ(audio::ChannelGetPosition(_decode, audio::kPosByte), kToneBytes / 2 + 2048 * 4);
    const auto peak = std::max_element(magnitudes.begin(), magnitudes.end());
    EXPECT_EQ(peak - magnitudes.begin(), 46);  // 1000 / 44100 x 2048 = 46.4
    // Half scale, less the window's loss between bins.
    EXPECT_GT(*peak, 0.35f);
    EXPECT_LT(*peak, 0.52f);
    EXPECT_LT(magnitudes[200], 0.01f);
}

TEST_P(AudioStreamTest, PositionBeyondTheEndIsRefusedAndThePositionStays) {
    for (const audio::HSTREAM stream : {_play, _decode}) {
        ASSERT_TRUE(audio::ChannelSetPosition(stream, 4000, audio::kPosByte));
        EXPECT_FALSE(audio::ChannelSetPosition(stream, kToneBytes + 4, audio::kPosByte));
        EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorPosition);
        EXPECT_EQ(audio::ChannelGetPosition(stream, audio::kPosByte), 4000u);
        EXPECT_TRUE(audio::ChannelSetPosition(stream, kToneBytes, audio::kPosByte));
        EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorOk);
    }
}

TEST_P(AudioStreamTest, PausedPositionReadsBackExactlyWhatWasSet) {
    ASSERT_TRUE(audio::ChannelPlay(_play, false));
    audio::RenderManualOutput(1000);
    ASSERT_TRUE(audio::ChannelPause(_play));
    const uint64_t bytes = audio::ChannelSeconds2Bytes(_play, 1.25);
    EXPECT_EQ(bytes, 55125u * 4);
    ASSERT_TRUE(audio::ChannelSetPosition(_play, bytes, audio::kPosByte));
    audio::RenderManualOutput(500);
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), bytes);
    EXPECT_DOUBLE_EQ(audio::ChannelBytes2Seconds(_play, bytes), 1.25);
}

TEST_P(AudioStreamTest, PlaybackFollowsTheOutputAndStopsAtTheEnd) {
    const std::vector<float> song = DecodeAllFloats();
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActiveStopped);
    ASSERT_TRUE(audio::ChannelSetAttribute(_play, audio::kAttribVol, 0.5f));
    ASSERT_TRUE(audio::ChannelPlay(_play, false));
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActivePlaying);

    const std::vector<float> out = audio::RenderManualOutput(4410);
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), 4410u * 4);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], song[i] * 0.5f) << "value " << i;

    ASSERT_TRUE(audio::ChannelPause(_play));
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActivePaused);
    const std::vector<float> silent = audio::RenderManualOutput(4410);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), 4410u * 4);

    ASSERT_TRUE(audio::ChannelPlay(_play, false));
    audio::RenderManualOutput(kToneFrames);  // more than is left
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActiveStopped);
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), kToneBytes);

    ASSERT_TRUE(audio::ChannelPlay(_play, true));
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActivePlaying);
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), 0u);
}

TEST_P(AudioStreamTest, SecondsToBytesKeepsOutOfRangeValuesOutOfTheConversion) {
    struct Case {
        double seconds;
        uint64_t bytes;
    };
    const double huge = 1e300;
    for (const Case& c : {Case{0.0, 0}, Case{-3.0, 0}, Case{std::numeric_limits<double>::quiet_NaN(), 0},
                          Case{1.0, 44100 * 4}, Case{0.5 / kRate, 0}, Case{huge, (uint64_t{1} << 52) * 4}}) {
        EXPECT_EQ(audio::ChannelSeconds2Bytes(_play, c.seconds), c.bytes) << c.seconds;
    }
}

TEST_P(AudioStreamTest, CallsOnTheWrongKindOfStreamFail) {
    EXPECT_FALSE(audio::ChannelPlay(_decode, false));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorDecode);
    float buffer[8];
    EXPECT_EQ(audio::ChannelGetData(_play, buffer, sizeof buffer), audio::kDwordError);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorNotAvail);
    EXPECT_EQ(audio::ChannelGetData(_decode, nullptr, 8), audio::kDwordError);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorIllParam);
    EXPECT_FALSE(audio::ChannelSetAttribute(_play, audio::kAttribVol, std::nanf("")));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorIllParam);

    ASSERT_TRUE(audio::StreamFree(_play));
    EXPECT_EQ(audio::ChannelIsActive(_play), audio::kActiveStopped);
    EXPECT_EQ(audio::ChannelGetPosition(_play, audio::kPosByte), audio::kQwordError);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorHandle);
    EXPECT_FALSE(audio::StreamFree(_play));
}

TEST(AudioLibraryTest, InitAndFreePairUpAndStreamsNeedTheLibrary) {
    audio::UseManualOutput(true);
    EXPECT_EQ(audio::GetVersion() >> 16, 0x0204u);
    const std::vector<char> bytes = audio_test::ReadTone("tone_1k_2s.ogg");
    EXPECT_EQ(audio::StreamCreateFile(true, bytes.data(), 0, bytes.size(), 0), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorInit);

    ASSERT_TRUE(audio::Init(-1, kRate, 0));
    EXPECT_FALSE(audio::Init(-1, kRate, 0));
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorAlready);
    EXPECT_TRUE(audio::Free());
    EXPECT_FALSE(audio::Free());
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorInit);
    audio::UseManualOutput(false);
}

// A driver the user names in SDL_AUDIODRIVER that cannot open does not end the music: it plays on
// the silent driver, and the refusal names the driver with SDL's reason. Without a named driver
// the silent fallback is no refusal of anything the user asked for.
TEST(AudioLibraryTest, ANamedDriverThatCannotOpenFallsBackToSilenceAndIsNamed) {
    struct Case {
        const char* named;
        bool refused;
    };
    for (const Case& c : {Case{"bogus", true}, Case{"dummy", false}, Case{nullptr, false}}) {
        const std::string label = c.named != nullptr ? c.named : "(none)";
        if (c.named != nullptr) {
            setenv("SDL_AUDIODRIVER", c.named, 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        const bool opened = audio::Init(-1, kRate, 0);
        const std::optional<audio::DriverRefusal> refusal = audio::GetDriverRefusal();
        unsetenv("SDL_AUDIODRIVER");
        ASSERT_TRUE(opened) << label;
        audio::Free();
        ASSERT_EQ(refusal.has_value(), c.refused) << label;
        if (!c.refused) continue;
        EXPECT_EQ(refusal->driver, "bogus");
        EXPECT_NE(refusal->reason.find("bogus"), std::string::npos) << refusal->reason;
    }
}

TEST(AudioLibraryDeathTest, AnExitWhileAnotherThreadReadsAStreamEndsCleanly) {
    // The song decodes on its own thread during loading; a fatal error then ends the process under it.
    EXPECT_EXIT(
        {
            audio::UseManualOutput(true);
            if (!audio::Init(-1, kRate, 0)) std::_Exit(3);
            static const std::vector<char> bytes = audio_test::ReadTone("tone_1k_2s.ogg");
            const audio::HSTREAM stream = audio::StreamCreateFile(true, bytes.data(), 0, bytes.size(), kDecodeFlags);
            static std::atomic<int> reading{0};
            for (int thread = 0; thread < 4; ++thread) {
                std::thread([stream] {
                    reading.fetch_add(1);
                    for (;;) audio::ChannelGetLength(stream, audio::kPosByte);
                }).detach();
            }
            while (reading < 4) {
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(AudioLibraryTest, BytesThatAreNoMusicMakeNoStream) {
    audio::UseManualOutput(true);
    ASSERT_TRUE(audio::Init(-1, kRate, 0));
    std::vector<char> noise(20000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
    const std::vector<char> ogg = audio_test::ReadTone("tone_1k_2s.ogg");
    const std::vector<char> cut_ogg(ogg.begin(), ogg.begin() + 60);  // "OggS" but no headers
    for (const auto& bytes : {noise, cut_ogg}) {
        EXPECT_EQ(audio::StreamCreateFile(true, bytes.data(), 0, bytes.size(), audio::kStreamPrescan), 0u);
        EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorFileForm);
    }
    EXPECT_EQ(audio::StreamCreateFile(true, nullptr, 0, 100, 0), 0u);
    EXPECT_EQ(audio::ErrorGetCode(), audio::kErrorIllParam);
    audio::Free();
    audio::UseManualOutput(false);
}

// Damaged files, decoded through a decoding stream as the music clock does.
class DamagedStreamTest : public ::testing::Test {
protected:
    struct Decoded {
        bool made = false;
        bool damaged = false;
        uint64_t length_frames = 0;
        std::vector<float> floats;  // everything the reads deliver, up to the length
    };

    void SetUp() override {
        audio::UseManualOutput(true);
        ASSERT_TRUE(audio::Init(-1, kRate, 0));
    }
    void TearDown() override {
        audio::Free();
        audio::UseManualOutput(false);
    }

    // The bytes stay alive until the test ends: the stream reads them for its lifetime.
    Decoded Decode(std::vector<char> bytes) {
        const std::vector<char>& kept = _files.emplace_back(std::move(bytes));
        Decoded decoded;
        const audio::HSTREAM stream = audio::StreamCreateFile(true, kept.data(), 0, kept.size(), kDecodeFlags);
        if (stream == 0) return decoded;
        decoded.made = true;
        decoded.length_frames = audio::ChannelGetLength(stream, audio::kPosByte) / 4;
        std::vector<float> chunk(8192);
        for (int i = 0; i < 1000; ++i) {
            const uint32_t got = audio::ChannelGetData(
                stream, chunk.data(), static_cast<uint32_t>(chunk.size() * sizeof(float)) | audio::kDataFloat);
            if (got == audio::kDwordError || got == 0) break;
            decoded.floats.insert(decoded.floats.end(), chunk.begin(), chunk.begin() + got / sizeof(float));
        }
        // Reads of the whole song may find damage the opening did not.
        decoded.damaged = audio::ChannelIsDamaged(stream);
        audio::StreamFree(stream);
        return decoded;
    }

    std::vector<std::vector<char>> _files;
};

// The tone MP3 is 64 kbit/s: 208 or 209 bytes and 1152 frames per MPEG frame.
constexpr uint64_t kMpegFrame = 1152;

// Whether hay holds the count values of needle, each within 1e-6, starting at an offset in [first,
// last]. A damaged MP3 no longer matches the frame count its header states, so the decoder keeps
// the encoder's delay and padding that it trims from an intact file: the same audio sits a little
// later.
bool Contains(const std::vector<float>& hay, const float* needle, size_t count, size_t first, size_t last) {
    for (size_t offset = first; offset <= last && offset + count <= hay.size(); ++offset) {
        size_t i = 0;
        while (i < count && std::fabs(hay[offset + i] - needle[i]) <= 1e-6f) ++i;
        if (i == count) return true;
    }
    return false;
}

TEST_F(DamagedStreamTest, AnMp3WithNoiseFromOneOffsetOnPlaysWhatComesBefore) {
    const std::vector<char> tone = audio_test::ReadTone("tone_1k_2s.mp3");
    const Decoded clean = Decode(tone);
    ASSERT_TRUE(clean.made);
    EXPECT_FALSE(clean.damaged);
    // What can be decoded: the file cut where the noise begins.
    const Decoded cut = Decode(std::vector<char>(tone.begin(), tone.begin() + 4096));
    ASSERT_TRUE(cut.made);
    ASSERT_GT(cut.length_frames, 15 * kMpegFrame);

    const Decoded damaged = Decode(audio_test::WithNoise(tone, 4096));
    ASSERT_TRUE(damaged.made);
    EXPECT_TRUE(damaged.damaged);
    // Noise can hold a few stretches that look like MPEG frames; they play as the noise they are.
    EXPECT_GE(damaged.length_frames, cut.length_frames);
    EXPECT_LE(damaged.length_frames, cut.length_frames + 8 * kMpegFrame);
    EXPECT_EQ(damaged.floats.size(), damaged.length_frames * 2);
    // Up to the noise it is the tone, value for value (whole frames before the damage).
    const size_t intact = cut.floats.size() - 4 * kMpegFrame;
    EXPECT_TRUE(Contains(damaged.floats, clean.floats.data(), intact, 0, 4 * kMpegFrame));
}

TEST_F(DamagedStreamTest, AnMp3ResumesAfterADamagedStretch) {
    const std::vector<char> tone = audio_test::ReadTone("tone_1k_2s.mp3");
    const Decoded clean = Decode(tone);
    const Decoded damaged = Decode(audio_test::WithNoise(tone, 4096, 8192));
    ASSERT_TRUE(damaged.made);
    EXPECT_TRUE(damaged.damaged);
    // 4096 bytes of noise take the 20 frames they cover and at most one on each side.
    EXPECT_GE(damaged.length_frames, kToneFrames - 22 * kMpegFrame);
    EXPECT_LE(damaged.length_frames, kToneFrames + 4 * kMpegFrame);
    EXPECT_EQ(damaged.floats.size(), damaged.length_frames * 2);
    // The tone's last half second is there, value for value: the audio after the damage plays.
    ASSERT_EQ(clean.floats.size(), kToneFrames * 2);
    const size_t half_second = 44100;
    ASSERT_GE(damaged.floats.size(), half_second + 4 * kMpegFrame);
    EXPECT_TRUE(Contains(damaged.floats, clean.floats.data() + clean.floats.size() - half_second, half_second,
                         damaged.floats.size() - half_second - 4 * kMpegFrame, damaged.floats.size() - half_second));
}

TEST_F(DamagedStreamTest, AnOggWithADamagedPageOrEndPlaysTheIntactPages) {
    // Audio pages end at frames 61824, 119936 and 132300 (bytes 3936, 8167, 12369 on).
    const std::vector<char> ogg = audio_test::ReadTone("music_like_3s.ogg");
    const Decoded clean = Decode(ogg);
    ASSERT_TRUE(clean.made);
    EXPECT_FALSE(clean.damaged);
    EXPECT_EQ(clean.length_frames, 132300u);
    EXPECT_EQ(clean.floats.size(), 132300u * 2);

    // The second audio page lost: the pages around it play, the first as it was.
    const Decoded middle = Decode(audio_test::WithNoise(ogg, 8500, 9500));
    ASSERT_TRUE(middle.made);
    EXPECT_TRUE(middle.damaged);
    EXPECT_EQ(middle.length_frames, 132300u);
    EXPECT_GT(middle.floats.size(), 61824u * 2);
    EXPECT_LT(middle.floats.size(), 132300u * 2);
    for (size_t i = 0; i < 61824u * 2; ++i) ASSERT_EQ(middle.floats[i], clean.floats[i]) << "value " << i;

    // Noise from inside the second audio page on: the first one plays.
    const Decoded tail = Decode(audio_test::WithNoise(ogg, 8500));
    ASSERT_TRUE(tail.made);
    EXPECT_TRUE(tail.damaged);
    EXPECT_EQ(tail.length_frames, 61824u);
    EXPECT_EQ(tail.floats.size(), 61824u * 2);
    for (size_t i = 0; i < tail.floats.size(); ++i) ASSERT_EQ(tail.floats[i], clean.floats[i]) << "value " << i;

    // Cut inside a page: the cut page is damage as well.
    EXPECT_TRUE(Decode(std::vector<char>(ogg.begin(), ogg.end() - 100)).damaged);
}

// The tone MP3 opens with an Info tag after its first frame's header and side information: the
// flags at byte 40, then the frame count (78) and the byte count (the whole file's 16508).
constexpr size_t kTagFlags = 40;
constexpr size_t kTagFrames = 44;
constexpr size_t kTagBytes = 48;

std::vector<char> WithBigEndianWord(std::vector<char> bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

std::vector<char> FirstTenth(std::vector<char> bytes) {
    bytes.resize(bytes.size() / 10);
    return bytes;
}

// The bytes before the last Ogg page: a stream cut cleanly between two pages.
std::vector<char> WithoutTheLastPage(std::vector<char> bytes) {
    const std::string capture = "OggS";
    const auto last = std::find_end(bytes.begin(), bytes.end(), capture.begin(), capture.end());
    bytes.erase(last, bytes.end());
    return bytes;
}

struct DamageCase {
    const char* name;
    std::vector<char> bytes;
    bool damaged;
};

TEST_F(DamagedStreamTest, AFileShorterThanItsHeaderOrWithBrokenFramesIsDamagedAndTheDecoderSaysNothing) {
    const std::vector<char> mp3 = audio_test::ReadTone("tone_1k_2s.mp3");
    std::vector<char> behind_id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    behind_id3.resize(30, 0);
    behind_id3.insert(behind_id3.end(), mp3.begin(), mp3.end());
    const uint32_t tenth = static_cast<uint32_t>(mp3.size() / 10);
    const DamageCase cases[] = {
        {"mp3 intact", mp3, false},
        {"mp3 intact behind an ID3v2 tag", behind_id3, false},
        {"mp3 cut to a tenth", FirstTenth(mp3), true},
        // One count at a time: each alone shows the cut.
        {"mp3 cut to a tenth, byte count fitted", WithBigEndianWord(FirstTenth(mp3), kTagBytes, tenth), true},
        {"mp3 cut to a tenth, frame count 1", WithBigEndianWord(FirstTenth(mp3), kTagFrames, 1), true},
        {"mp3 every 50th byte flipped", audio_test::WithEveryNthByteFlipped(mp3, 50, 49), true},
        // With no counts to compare, the frames themselves show the damage.
        {"mp3 every 50th byte flipped, tag without counts",
         audio_test::WithEveryNthByteFlipped(WithBigEndianWord(mp3, kTagFlags, 0), 50, 49), true},
        // From byte 10 on, the flips make a layer II frame, whose decoding libmpg123 reports on
        // standard error even when told to be quiet.
        {"mp3 every 50th byte flipped from byte 10 on", audio_test::WithEveryNthByteFlipped(mp3, 50, 10), true},
        {"ogg cut between two pages", WithoutTheLastPage(audio_test::ReadTone("music_like_3s.ogg")), true},
    };
    for (const DamageCase& c : cases) {
        ::testing::internal::CaptureStderr();
        const Decoded decoded = Decode(c.bytes);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        ASSERT_TRUE(decoded.made) << c.name;
        EXPECT_EQ(decoded.damaged, c.damaged) << c.name;
        EXPECT_GT(decoded.length_frames, 0u) << c.name;
        EXPECT_EQ(decoded.floats.size(), decoded.length_frames * 2) << c.name;
    }
}

TEST(Fft2048Test, FullScaleSineOnABinPeaksAtOne) {
    audio::Fft2048 fft;
    std::vector<float> samples(audio::Fft2048::kSize);
    for (const size_t bin : {size_t{10}, size_t{64}, size_t{700}}) {
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(std::sin(2.0 * M_PI * bin * i / audio::Fft2048::kSize));
        }
        std::vector<float> magnitudes(audio::Fft2048::kBins);
        fft.Magnitudes(samples.data(), magnitudes.data());
        const auto peak = std::max_element(magnitudes.begin(), magnitudes.end());
        EXPECT_EQ(static_cast<size_t>(peak - magnitudes.begin()), bin);
        EXPECT_NEAR(*peak, 1.0f, 0.01f);
        // Hann leaks half the peak into each neighbour and nothing further out.
        EXPECT_NEAR(magnitudes[bin + 1], 0.5f, 0.01f);
        EXPECT_LT(magnitudes[bin + 3], 1e-4f);
    }
}

}  // namespace
