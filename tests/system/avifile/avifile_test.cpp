/*
 * Tests the avifile writing API by building files in a temporary directory, then parsing them back
 * with ReadAviFile to check headers, index flags, stream headers and chunk order. Most tests use a
 * fixture with one 13 x 7 24-bit video stream and one 8-bit mono 8000 Hz PCM stream. TearDown
 * releases the handles, calls AVIFileExit, and resets the global size limit and save-options
 * handler, so settings changed in one test do not reach the next. Finish releases everything
 * first, because the file is only completed once its last reference goes.
 */
#include "system/avifile/avifile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <vector>

#include "support/avi_file_reader.h"
#include "support/temp_dir.h"

namespace {

using namespace avifile;

// biSizeImage is passed separately so tests can give wrong sizes. At 24 bits, 13 pixels take 39
// bytes, padded to 40 per row, so 7 rows need 280 bytes, while 273 is the unpadded size.
BITMAPINFOHEADER FrameFormat(std::int32_t width, std::int32_t height, std::uint32_t size_image) {
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = size_image;
    return h;
}

// One channel at 8 bits gives a block of 1 byte and 8000 average bytes per second at 8000 Hz.
WAVEFORMATEX Pcm(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
    WAVEFORMATEX w;
    w.wFormatTag = WAVE_FORMAT_PCM;
    w.nChannels = channels;
    w.nSamplesPerSec = rate;
    w.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    w.nAvgBytesPerSec = rate * w.nBlockAlign;
    w.wBitsPerSample = bits;
    return w;
}

// A rate of 300000 over a scale of 10000 is 30 frames per second, which is where the expected
// 33333 microseconds per frame comes from.
AVISTREAMINFO VideoInfo() {
    AVISTREAMINFO info;
    info.fccType = streamtypeVIDEO;
    info.dwScale = 10000;
    info.dwRate = 300000;
    info.szName = "Video";
    return info;
}

// With scale 1 and the sample rate as rate, one stream sample is one PCM block of nBlockAlign
// bytes.
AVISTREAMINFO AudioInfo(const WAVEFORMATEX& format) {
    AVISTREAMINFO info;
    info.fccType = streamtypeAUDIO;
    info.dwScale = 1;
    info.dwRate = format.nSamplesPerSec;
    info.dwSampleSize = format.nBlockAlign;
    info.szName = "Audio";
    return info;
}

// The bytes count up from seed and wrap at 256. Different seeds make chunks tell apart.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// A 13 x 7 video stream (rows padded to 40 bytes: 280 per frame) and an 8-bit mono audio stream
// in one open file.
class AviFileTest : public ::testing::Test {
protected:
    void SetUp() override { AVIFileInit(); }
    // Resetting SetMaxFileBytes and the handler here undoes the per-test overrides.
    void TearDown() override {
        AVIStreamRelease(_audio);
        AVIStreamRelease(_video);
        AVIFileRelease(_file);
        AVIFileExit();
        SetMaxFileBytes(0);
        SetSaveOptionsHandler({});
    }

    // The video stream is created first, so its chunks are tagged 00 and the audio's 01. Both
    // formats are set before any write, because a format set after data is refused.
    void OpenWithStreams() {
        ASSERT_EQ(AVIFileOpen(&_file, Name(), OF_WRITE | OF_CREATE), AVIERR_OK);
        ASSERT_EQ(AVIFileCreateStream(_file, &_video, VideoInfo()), AVIERR_OK);
        const BITMAPINFOHEADER frame = FrameFormat(13, 7, 280);
        ASSERT_EQ(AVIStreamSetFormat(_video, 0, &frame, sizeof frame), AVIERR_OK);
        ASSERT_EQ(AVIFileCreateStream(_file, &_audio, AudioInfo(_wave)), AVIERR_OK);
        ASSERT_EQ(AVIStreamSetFormat(_audio, 0, &_wave, sizeof _wave), AVIERR_OK);
    }
    // Releases everything and reads the file back.
    AviFileContents Finish() {
        AVIStreamRelease(_audio);
        AVIStreamRelease(_video);
        AVIFileRelease(_file);
        // Nulling the handles keeps TearDown from releasing them a second time.
        _audio = _video = nullptr;
        _file = nullptr;
        return ReadAviFile(Name());
    }
    // Always writes exactly one padded 280-byte frame. Only the position and the contents vary.
    HRESULT WriteFrame(std::int32_t position, std::uint8_t seed = 0) {
        const auto frame = Pattern(280, seed);
        return AVIStreamWrite(_video, position, 1, frame.data(), 280, 0, nullptr, nullptr);
    }
    std::string Name() const { return (_dir / "out.avi").string(); }

    TempDir _dir;
    WAVEFORMATEX _wave = Pcm(8000, 1, 8);
    PAVIFILE _file = nullptr;
    PAVISTREAM _video = nullptr;
    PAVISTREAM _audio = nullptr;
};

// Writes alternate video, audio, video, audio, and the chunks must keep that order. Audio length
// is the sample total, 3 + 5 = 8, and every chunk carries flag 0x10.
TEST_F(AviFileTest, WritesInterleavedChunksIndexAndHeadersCompletedAtRelease) {
    OpenWithStreams();
    const auto frame0 = Pattern(280, 1);
    const auto frame1 = Pattern(280, 2);
    const auto audio0 = Pattern(3, 50);  // odd: the chunk gets a pad byte
    const auto audio1 = Pattern(5, 60);
    std::int32_t samples = 0;
    std::int64_t bytes = 0;
    ASSERT_EQ(AVIStreamWrite(_video, 0, 1, frame0.data(), 280, 0, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, 280);
    ASSERT_EQ(AVIStreamWrite(_audio, 0, 3, audio0.data(), 3, 0, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(bytes, 3);
    ASSERT_EQ(AVIStreamWrite(_video, 1, 1, frame1.data(), 280, 0, nullptr, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIStreamWrite(_audio, 3, 5, audio1.data(), 5, 0, nullptr, nullptr), AVIERR_OK);

    const AviFileContents avi = Finish();
    EXPECT_EQ(avi.total_frames, 2u);
    // This is 1000000 / 30, truncated.
    EXPECT_EQ(avi.micro_sec_per_frame, 33333u);
    EXPECT_EQ(avi.width, 13u);
    EXPECT_EQ(avi.height, 7u);
    EXPECT_EQ(avi.flags & 0x10, 0x10u) << "has an index";
    ASSERT_EQ(avi.streams.size(), 2u);

    const AviStreamContents& video = avi.streams[0];
    EXPECT_EQ(video.type, "vids");
    EXPECT_EQ(video.scale, 10000u);
    EXPECT_EQ(video.rate, 300000u);
    EXPECT_EQ(video.length, 2u);
    EXPECT_GE(video.suggested_buffer, 280u);
    EXPECT_EQ(video.frame[2], 13);
    EXPECT_EQ(video.frame[3], 7);
    EXPECT_EQ(video.name, "Video");
    const BITMAPINFOHEADER expected_frame = FrameFormat(13, 7, 280);
    ASSERT_EQ(video.format.size(), sizeof expected_frame);
    EXPECT_EQ(std::memcmp(video.format.data(), &expected_frame, sizeof expected_frame), 0);

    const AviStreamContents& audio = avi.streams[1];
    EXPECT_EQ(audio.type, "auds");
    EXPECT_EQ(audio.rate, 8000u);
    EXPECT_EQ(audio.sample_size, 1u);
    EXPECT_EQ(audio.length, 8u);
    EXPECT_EQ(audio.name, "Audio");
    ASSERT_EQ(audio.format.size(), sizeof _wave);
    EXPECT_EQ(std::memcmp(audio.format.data(), &_wave, sizeof _wave), 0);

    ASSERT_EQ(avi.chunks.size(), 4u);
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> expected = {
        {"00dc", frame0}, {"01wb", audio0}, {"00dc", frame1}, {"01wb", audio1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(avi.chunks[i].id, expected[i].first) << i;
        EXPECT_EQ(avi.chunks[i].data, expected[i].second) << i;
        EXPECT_EQ(avi.chunks[i].flags, 0x10u) << "key frame " << i;
    }
}

// Video written at 0 and 3 leaves frames 1 and 2 as empty chunks, giving length 4. Audio written
// at 0-1 and then 5 gets one chunk of 3 zero bytes for samples 2 to 4, giving length 6.
TEST_F(AviFileTest, AWriteBeyondTheEndFillsTheGapSoTimingHolds) {
    OpenWithStreams();
    ASSERT_EQ(WriteFrame(0), AVIERR_OK);
    ASSERT_EQ(WriteFrame(3), AVIERR_OK);
    const auto two = Pattern(2, 9);
    const auto one = Pattern(1, 7);
    ASSERT_EQ(AVIStreamWrite(_audio, 0, 2, two.data(), 2, 0, nullptr, nullptr), AVIERR_OK);
    ASSERT_EQ(AVIStreamWrite(_audio, 5, 1, one.data(), 1, 0, nullptr, nullptr), AVIERR_OK);

    const AviFileContents avi = Finish();
    EXPECT_EQ(avi.streams[0].length, 4u);
    EXPECT_EQ(avi.streams[1].length, 6u);
    const auto frames = avi.ChunksOf("00dc");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[1]->data.empty());
    EXPECT_TRUE(frames[2]->data.empty());
    EXPECT_EQ(frames[3]->data.size(), 280u);
    const auto sound = avi.ChunksOf("01wb");
    ASSERT_EQ(sound.size(), 3u);
    EXPECT_EQ(sound[1]->data, std::vector<std::uint8_t>(3, 0));
    EXPECT_EQ(sound[2]->data, one);
}

// Each refused call must leave nothing behind. After the one accepted frame, the file holds a
// single chunk and the audio stream is empty.
TEST_F(AviFileTest, RefusesWhatWouldBreakTheFileAndKeepsItValid) {
    OpenWithStreams();
    const auto tight = Pattern(13 * 3 * 7, 0);
    // 273 bytes is 13 pixels x 3 bytes x 7 rows, without rounding each row up to 40 bytes.
    EXPECT_EQ(AVIStreamWrite(_video, 0, 1, tight.data(), 273, 0, nullptr, nullptr), AVIERR_BADPARAM)
        << "frame without row padding";
    const auto three = Pattern(3, 0);
    // Two samples of 1 byte make 2 bytes, not 3.
    EXPECT_EQ(AVIStreamWrite(_audio, 0, 2, three.data(), 3, 0, nullptr, nullptr), AVIERR_BADPARAM)
        << "bytes that are not samples x sample size";
    EXPECT_EQ(AVIStreamWrite(_audio, 0, 1, nullptr, 1, 0, nullptr, nullptr), AVIERR_BADPARAM);
    ASSERT_EQ(WriteFrame(0), AVIERR_OK);
    EXPECT_EQ(WriteFrame(0), AVIERR_BADPARAM) << "a position already written";
    EXPECT_EQ(WriteFrame(-1), AVIERR_BADPARAM);
    const BITMAPINFOHEADER frame = FrameFormat(13, 7, 280);
    EXPECT_EQ(AVIStreamSetFormat(_video, 0, &frame, sizeof frame), AVIERR_UNSUPPORTED) << "format after data";

    const AviFileContents avi = Finish();
    EXPECT_EQ(avi.chunks.size(), 1u);
    EXPECT_EQ(avi.streams[0].length, 1u);
    EXPECT_EQ(avi.streams[1].length, 0u);
}

// A write before any format is refused. Each case below is then offered as the first format and
// must be refused, and so must a record shorter than the structure, or one set at a position other
// than 0.
TEST_F(AviFileTest, RejectsBadFormatsStreamsAndOpens) {
    ASSERT_EQ(AVIFileOpen(&_file, Name(), OF_WRITE | OF_CREATE), AVIERR_OK);
    ASSERT_EQ(AVIFileCreateStream(_file, &_video, VideoInfo()), AVIERR_OK);
    EXPECT_EQ(WriteFrame(0), AVIERR_BADFORMAT) << "no format yet";

    struct Case {
        const char* what;
        BITMAPINFOHEADER format;
    };
    BITMAPINFOHEADER compressed = FrameFormat(13, 7, 280);
    compressed.biCompression = mmioFOURCC('M', 'J', 'P', 'G');
    BITMAPINFOHEADER paletted = FrameFormat(13, 7, 0);
    paletted.biBitCount = 8;
    const Case cases[] = {
        {"image size of unpadded rows", FrameFormat(13, 7, 273)},
        {"zero width", FrameFormat(0, 7, 0)},
        {"zero height", FrameFormat(13, 0, 0)},
        {"compressed frames", compressed},
        {"palette frames", paletted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AVIStreamSetFormat(_video, 0, &c.format, sizeof c.format), AVIERR_BADFORMAT) << c.what;
    const BITMAPINFOHEADER good = FrameFormat(13, 7, 280);
    EXPECT_EQ(AVIStreamSetFormat(_video, 0, &good, 39), AVIERR_BADFORMAT) << "short record";
    EXPECT_EQ(AVIStreamSetFormat(_video, 1, &good, sizeof good), AVIERR_UNSUPPORTED) << "not at position 0";

    WAVEFORMATEX wrong_align = _wave;
    // One channel at 8 bits needs a block align of 1.
    wrong_align.nBlockAlign = 2;
    ASSERT_EQ(AVIFileCreateStream(_file, &_audio, AudioInfo(_wave)), AVIERR_OK);
    EXPECT_EQ(AVIStreamSetFormat(_audio, 0, &wrong_align, sizeof wrong_align), AVIERR_BADFORMAT);

    PAVISTREAM stream = nullptr;
    AVISTREAMINFO no_rate = VideoInfo();
    no_rate.dwRate = 0;
    EXPECT_EQ(AVIFileCreateStream(_file, &stream, no_rate), AVIERR_BADPARAM);
    AVISTREAMINFO audio_without_sample_size = AudioInfo(_wave);
    audio_without_sample_size.dwSampleSize = 0;
    EXPECT_EQ(AVIFileCreateStream(_file, &stream, audio_without_sample_size), AVIERR_BADPARAM);
    AVISTREAMINFO text = VideoInfo();
    text.fccType = mmioFOURCC('t', 'x', 't', 's');
    EXPECT_EQ(AVIFileCreateStream(_file, &stream, text), AVIERR_UNSUPPORTED);
    // Failed stream creations leave the out pointer at nullptr.
    EXPECT_EQ(stream, nullptr);

    PAVIFILE other = nullptr;
    // Creation fails when the directory does not exist, and OF_WRITE without OF_CREATE is refused
    // as a flag error.
    EXPECT_EQ(AVIFileOpen(&other, (_dir / "missing" / "x.avi").string(), OF_WRITE | OF_CREATE), AVIERR_FILEOPEN);
    EXPECT_EQ(AVIFileOpen(&other, (_dir / "x.avi").string(), OF_WRITE), AVIERR_BADFLAGS);
    AVIFileExit();
    EXPECT_EQ(AVIFileOpen(&other, (_dir / "x.avi").string(), OF_WRITE | OF_CREATE), AVIERR_NOTINITIALIZED);
    // Re-initialising keeps TearDown's AVIFileExit paired with an AVIFileInit.
    AVIFileInit();
    EXPECT_EQ(other, nullptr);
}

TEST_F(AviFileTest, AWriteThatWouldPassTheSizeLimitIsRefusedAndTheFileStaysValid) {
    // Header area, "movi" list header, two 288-byte frame chunks and an index of two entries.
    const std::int64_t two_frames = 4096 + 12 + 2 * 288 + 8 + 2 * 16;
    SetMaxFileBytes(two_frames);
    OpenWithStreams();
    EXPECT_EQ(WriteFrame(0), AVIERR_OK);
    EXPECT_EQ(WriteFrame(1), AVIERR_OK);
    std::int64_t bytes = 99;
    const auto one = Pattern(1, 0);
    EXPECT_EQ(AVIStreamWrite(_audio, 0, 1, one.data(), 1, 0, nullptr, &bytes), AVIERR_FILEFULL);
    // A refused write reports 0 bytes written, overwriting the 99.
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(WriteFrame(2), AVIERR_FILEFULL);

    const AviFileContents avi = Finish();
    // Even with writes refused, the finished file is exactly the limit in size and still parses as
    // two frames.
    EXPECT_EQ(std::filesystem::file_size(Name()), static_cast<std::uintmax_t>(two_frames));
    EXPECT_EQ(avi.chunks.size(), 2u);
    EXPECT_EQ(avi.total_frames, 2u);
}

// The streams hold references to the file. With the video stream still held after the file and
// audio are released, the file is unfinished and ReadAviFile throws. Only releasing the last
// stream completes it.
TEST_F(AviFileTest, TheFileIsCompletedWhenItsLastReferenceGoes) {
    OpenWithStreams();
    AVIFileRelease(_file);
    _file = nullptr;
    ASSERT_EQ(WriteFrame(0), AVIERR_OK) << "the streams keep the file open";
    AVIStreamRelease(_audio);
    _audio = nullptr;
    EXPECT_THROW(ReadAviFile(Name()), std::runtime_error) << "not completed while a stream is held";
    AVIStreamRelease(_video);
    _video = nullptr;
    EXPECT_EQ(ReadAviFile(Name()).total_frames, 1u);
}

// With no handler set, AVISaveOptions picks fccDIB and leaves the quality alone. A handler
// returning false cancels, and it is asked once for the one stream.
TEST_F(AviFileTest, CompressionOptionsOfferUncompressedFramesOrCancel) {
    OpenWithStreams();
    AVICOMPRESSOPTIONS options;
    options.fccType = streamtypeVIDEO;
    options.dwQuality = 100;
    AVICOMPRESSOPTIONS* list[1] = {&options};
    PAVISTREAM streams[1] = {_video};
    ASSERT_TRUE(AVISaveOptions(nullptr, 0, 1, streams, list));
    EXPECT_EQ(options.fccHandler, fccDIB);
    EXPECT_EQ(options.dwQuality, 100u);

    int asked = 0;
    SetSaveOptionsHandler([&](AVICOMPRESSOPTIONS&) {
        ++asked;
        return false;
    });
    EXPECT_FALSE(AVISaveOptions(nullptr, 0, 1, streams, list));
    EXPECT_EQ(asked, 1);

    PAVISTREAM compressed = nullptr;
    AVICOMPRESSOPTIONS codec = options;
    codec.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
    // Only the uncompressed handler is accepted, and a refused codec leaves the out pointer null.
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, _video, codec), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(compressed, nullptr);
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, _video, options), AVIERR_OK);
    const auto frame = Pattern(280, 3);
    ASSERT_EQ(AVIStreamWrite(compressed, 0, 1, frame.data(), 280, 0, nullptr, nullptr), AVIERR_OK);
    // The compressed stream is released before Finish, so the file can be completed.
    AVIStreamRelease(compressed);

    const AviFileContents avi = Finish();
    EXPECT_EQ(avi.streams[0].handler, "DIB ");
    ASSERT_EQ(avi.ChunksOf("00dc").size(), 1u);
    EXPECT_EQ(avi.ChunksOf("00dc")[0]->data, frame);
}

}  // namespace
