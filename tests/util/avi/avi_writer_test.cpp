/*
 * Tests of AVIWriter, which turns 24-bit frames and PCM audio into a series of numbered AVI parts.
 * Each part is read back through ReadAviFile to check its headers, stream lengths and chunks. The
 * fixture replaces the compression-options dialog with a handler that counts its calls and picks
 * uncompressed DIB. Each test drives the writer through Start, SetSize, SetAudioFormat and then
 * WriteFrame or WriteAudio, and Close or the writer's destruction ends the last part. Part limits
 * come either from the writer's constructor or from the file layer's byte cap, which TearDown
 * clears.
 */
#include "util/avi/avi_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "support/avi_file_reader.h"
#include "support/temp_dir.h"
#include "system/avifile/avifile.h"

namespace {

namespace fs = std::filesystem;

// 13 x 7: rows of 39 bytes, stored padded to 40, so a frame is 273 bytes in and 280 in the file.
constexpr std::int32_t kWidth = 13;
constexpr std::int32_t kHeight = 7;
// Bytes a caller hands in per frame, without row padding: 13 * 7 * 3 = 273.
constexpr std::size_t kTightFrame = kWidth * kHeight * 3;

// Fills a tight frame with seed, seed + 1 and so on, wrapping at 256, so rows differ and a
// misplaced byte shows up in a comparison.
std::vector<std::uint8_t> Frame(std::uint8_t seed) {
    std::vector<std::uint8_t> frame(kTightFrame);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(seed + i);
    return frame;
}

avifile::WAVEFORMATEX Pcm(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
    avifile::WAVEFORMATEX w;
    w.wFormatTag = avifile::WAVE_FORMAT_PCM;
    w.nChannels = channels;
    w.nSamplesPerSec = rate;
    // For 8-bit mono the block align is 1 * 8 / 8 = 1 byte and the average rate is 8000 bytes a
    // second, so one sample is one byte.
    w.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    w.nAvgBytesPerSec = rate * w.nBlockAlign;
    w.wBitsPerSample = bits;
    return w;
}

// Collects names only, from the top level only; a subfolder appears as one entry.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Counts this process's open descriptors through Linux's /proc, to see whether a failed Start
// leaves a file handle behind.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Counts how often the compression-options dialog is asked and gives the answer set.
class AviWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every Start that reaches the dialog bumps _asked; setting _confirm to false lets a test
        // cancel.
        avifile::SetSaveOptionsHandler([this](avifile::AVICOMPRESSOPTIONS& options) {
            ++_asked;
            options.fccHandler = avifile::fccDIB;
            return _confirm;
        });
    }
    void TearDown() override {
        // Clears the handler and puts the file-byte cap back to 0, so no later test inherits
        // either.
        avifile::SetSaveOptionsHandler({});
        avifile::SetMaxFileBytes(0);
    }

    // Started on "show.avi" in the temp folder, with the 13 x 7 size and 8-bit mono audio, so that
    // audio bytes can be counted one by one.
    void StartShow(AVIWriter& writer) {
        // ASSERT inside a void helper returns only from the helper, so the calling test goes on
        // after a failed Start.
        ASSERT_TRUE(writer.Start((_dir / "show.avi").string(), 30.0f));
        writer.SetSize(kWidth, kHeight);
        writer.SetAudioFormat(Pcm(8000, 1, 8));
    }
    static bool WriteAudio(AVIWriter& writer, std::int32_t count) {
        // Count one-byte samples, which for the 8-bit mono format makes samples and bytes equal.
        const std::vector<std::uint8_t> samples(static_cast<std::size_t>(count), 0x80);
        return writer.WriteAudio(samples.data(), count, samples.size());
    }
    AviFileContents Part(int number) const {
        char name[32];
        // Part 1 is "show.01.avi"; %02d keeps two digits up to 99 and widens from 100 on.
        std::snprintf(name, sizeof name, "show.%02d.avi", number);
        return ReadAviFile(_dir / name);
    }

    TempDir _dir;
    int _asked = 0;
    bool _confirm = true;
};

TEST_F(AviWriterTest, NamesPartsAfterTheNameWithoutItsExtension) {
    // A folder whose name holds a dot, to check that only a dot in the last name part marks an
    // extension.
    fs::create_directory(_dir / "dir.x");
    struct Case {
        const char* name;
        const char* file;
    };
    // Only the last extension is dropped before ".01.avi" is appended, and a name without an
    // extension gets it appended directly. The backslash case shows that "\" also ends the folder
    // part, so the dot in "dir.x" is not taken as an extension; on Linux that file lands in the
    // temp folder under a name containing the backslash.
    const Case cases[] = {
        {"show.avi", "show.01.avi"},
        {"show", "show.01.avi"},
        {"show.final.avi", "show.final.01.avi"},
        {"dir.x/show", "dir.x/show.01.avi"},
        {"dir.x/show.avi", "dir.x/show.01.avi"},
        {"dir.x\\show", "dir.x\\show.01.avi"},
    };
    for (const Case& c : cases) {
        AVIWriter writer;
        ASSERT_TRUE(writer.Start((_dir / c.name).string(), 30.0f)) << c.name;
        writer.Close();
        EXPECT_TRUE(fs::exists(_dir / c.file)) << c.name;
        // Each part is removed at once, so the final check sees only the folder.
        fs::remove(_dir / c.file);
    }
    // Nothing else was written, neither a file under the name as given nor a stray part.
    EXPECT_EQ(FilesIn(_dir.Path()), std::set<std::string>{"dir.x"});
    EXPECT_TRUE(fs::is_empty(_dir / "dir.x"));
}

TEST_F(AviWriterTest, ALongNameKeepsItsFirst259Characters) {
    // 200 'd's make the folder name, and the full name is then padded with 'f's to exactly 300
    // characters.
    const fs::path folder = _dir / std::string(200, 'd');
    fs::create_directory(folder);
    std::string name = folder.string() + "/";
    name += std::string(300 - name.size(), 'f');
    ASSERT_EQ(name.size(), 300u);

    AVIWriter writer;
    ASSERT_TRUE(writer.Start(name, 30.0f));
    writer.Close();
    // The name is cut to 259 characters before ".01.avi" is added, so the cut falls inside the
    // file-name part.
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{fs::path(name.substr(0, 259) + ".01.avi").filename().string()});
}

TEST_F(AviWriterTest, FrameRateIsStoredInTenThousandthsAndOnlyAPositiveRateStarts) {
    struct Case {
        float frames_per_second;
        bool starts;
        std::uint32_t rate;
    };
    // The rate is frames per second times the 10000 scale: 29.97 gives 299700 and 0.5 gives 5000.
    // Zero, negative and NaN rates fail Start, and so does 1e6, whose rate of 1e10 would not fit
    // the 32-bit field.
    const Case cases[] = {
        {30.0f, true, 300000},
        {29.97f, true, 299700},
        {0.5f, true, 5000},
        {0.0f, false, 0},
        {-30.0f, false, 0},
        {std::numeric_limits<float>::quiet_NaN(), false, 0},
        {1e6f, false, 0},
    };
    for (const Case& c : cases) {
        AVIWriter writer;
        EXPECT_EQ(writer.Start((_dir / "show.avi").string(), c.frames_per_second), c.starts) << c.frames_per_second;
        writer.Close();
        if (!c.starts) {
            // A refused Start creates no part.
            EXPECT_FALSE(fs::exists(_dir / "show.01.avi")) << c.frames_per_second;
            continue;
        }
        const AviFileContents avi = Part(1);
        EXPECT_EQ(avi.streams.at(0).rate, c.rate) << c.frames_per_second;
        EXPECT_EQ(avi.streams.at(0).scale, 10000u);
        fs::remove(_dir / "show.01.avi");
    }
}

TEST_F(AviWriterTest, FramesWaitForASizeWhichTheFirstFrameThenFixes) {
    AVIWriter writer;
    ASSERT_TRUE(writer.Start((_dir / "show.avi").string(), 30.0f));
    const auto frame = Frame(0);
    // Each refused write leaves the writer waiting, and only the two accepted frames count at the
    // end.
    EXPECT_FALSE(writer.WriteFrame(frame.data(), frame.size())) << "no size yet";
    writer.SetSize(-kWidth, kHeight);
    EXPECT_FALSE(writer.WriteFrame(frame.data(), frame.size())) << "negative width";
    writer.SetSize(kWidth, kHeight);
    EXPECT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
    writer.SetSize(20, 20);
    // The first accepted frame fixed the 13 x 7 size, so the 20 x 20 call changes nothing and the
    // 273-byte frame is still taken.
    EXPECT_TRUE(writer.WriteFrame(frame.data(), frame.size())) << "the size set later is ignored";
    writer.Close();

    const AviFileContents avi = Part(1);
    EXPECT_EQ(avi.total_frames, 2u);
    EXPECT_EQ(avi.width, 13u);
    EXPECT_EQ(avi.height, 7u);
}

TEST_F(AviWriterTest, FrameRowsArePaddedToFourBytesAndTheImageSizeMatches) {
    AVIWriter writer;
    StartShow(writer);
    const auto frame = Frame(7);
    ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
    writer.Close();

    const AviFileContents avi = Part(1);
    avifile::BITMAPINFOHEADER format;
    // The video format is exactly one BITMAPINFOHEADER, copied out byte for byte before its fields
    // are read.
    ASSERT_EQ(avi.streams.at(0).format.size(), sizeof format);
    std::memcpy(&format, avi.streams[0].format.data(), sizeof format);
    EXPECT_EQ(format.biWidth, kWidth);
    EXPECT_EQ(format.biHeight, kHeight) << "bottom row first";
    EXPECT_EQ(format.biBitCount, 24);
    // 40 bytes a row times 7 rows.
    EXPECT_EQ(format.biSizeImage, 280u);

    const auto chunks = avi.ChunksOf("00dc");
    ASSERT_EQ(chunks.size(), 1u);
    const std::vector<std::uint8_t>& stored = chunks[0]->data;
    ASSERT_EQ(stored.size(), 280u);
    // Row y of the input, 39 bytes at y * 39, must sit at y * 40 in the chunk, followed by one
    // zero padding byte.
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_TRUE(std::equal(frame.begin() + y * 39, frame.begin() + (y + 1) * 39, stored.begin() + y * 40)) << y;
        EXPECT_EQ(stored[y * 40 + 39], 0) << y;
    }
}

TEST_F(AviWriterTest, BuffersShorterThanTheFrameOrTheSamplesAreRefused) {
    AVIWriter writer;
    StartShow(writer);
    const auto frame = Frame(0);
    // A buffer one byte short of 273, or a null buffer, is refused.
    EXPECT_FALSE(writer.WriteFrame(frame.data(), frame.size() - 1));
    EXPECT_FALSE(writer.WriteFrame(nullptr, frame.size()));
    const std::vector<std::uint8_t> samples(10);
    // The sample count, not the buffer size, decides: 11 samples cannot come from 10 bytes, and a
    // negative count is refused.
    EXPECT_FALSE(writer.WriteAudio(samples.data(), 11, samples.size()));
    EXPECT_FALSE(writer.WriteAudio(samples.data(), -1, samples.size()));
    EXPECT_TRUE(writer.WriteAudio(samples.data(), 10, samples.size()));
    writer.Close();

    const AviFileContents avi = Part(1);
    EXPECT_EQ(avi.total_frames, 0u);
    EXPECT_EQ(avi.streams.at(1).length, 10u) << "the refused writes did not move the stream";
}

TEST_F(AviWriterTest, AudioOfZeroSamplesCreatesTheStreamButWritesNothing) {
    AVIWriter writer;
    StartShow(writer);
    const auto frame = Frame(0);
    ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
    const std::uint8_t sample = 0;
    // A count of 0 returns false, yet the audio stream is still in the file, with its rate, a
    // length of 0 and no audio chunk.
    EXPECT_FALSE(writer.WriteAudio(&sample, 0, 1));
    writer.Close();

    const AviFileContents avi = Part(1);
    ASSERT_EQ(avi.streams.size(), 2u);
    EXPECT_EQ(avi.streams[1].type, "auds");
    EXPECT_EQ(avi.streams[1].rate, 8000u);
    EXPECT_EQ(avi.streams[1].length, 0u);
    EXPECT_TRUE(avi.ChunksOf("01wb").empty());
}

// With a part limit of 1000 bytes: a frame (280) and N one-byte samples, then another frame.
// A part holding exactly the limit takes the frame; one byte more and the frame opens part 2,
// where both streams start again at 0.
TEST_F(AviWriterTest, APartHoldingMoreThanTheLimitSendsTheNextFrameToANewPart) {
    struct Case {
        std::int32_t samples;
        bool new_part;
    };
    // 280 + 720 = 1000 bytes meets the limit exactly, while 280 + 721 = 1001 exceeds it.
    for (const Case c : {Case{720, false}, Case{721, true}}) {
        {
            AVIWriter writer(1000);
            StartShow(writer);
            const auto frame = Frame(1);
            ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
            ASSERT_TRUE(WriteAudio(writer, c.samples));
            ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
            ASSERT_TRUE(WriteAudio(writer, 10));
        }
        const AviFileContents first = Part(1);
        EXPECT_EQ(fs::exists(_dir / "show.02.avi"), c.new_part) << c.samples;
        if (!c.new_part) {
            EXPECT_EQ(first.total_frames, 2u);
            // All 720 + 10 samples stay in part 1.
            EXPECT_EQ(first.streams.at(1).length, 730u);
        } else {
            EXPECT_EQ(first.total_frames, 1u);
            // Only the 721 samples written before the move are in part 1; the last 10 go to part
            // 2.
            EXPECT_EQ(first.streams.at(1).length, 721u);
            const AviFileContents second = Part(2);
            EXPECT_EQ(second.total_frames, 1u);
            EXPECT_EQ(second.width, 13u);
            ASSERT_EQ(second.streams.size(), 2u);
            EXPECT_EQ(second.streams[0].rate, 300000u);
            // Index 2 of the stream's frame rectangle is compared with the width.
            EXPECT_EQ(second.streams[0].frame[2], kWidth) << "later parts know the size from the start";
            EXPECT_EQ(second.streams[1].length, 10u) << "audio starts again at position 0";
            EXPECT_EQ(second.ChunksOf("01wb").size(), 1u);
        }
        // Clears every file so the next case starts from an empty folder.
        for (const auto& name : FilesIn(_dir.Path())) fs::remove(_dir / name);
    }
    // The default part limit is checked by value.
    EXPECT_EQ(AVIWriter::kPartLimit, 0x707FFFFF);
}

TEST_F(AviWriterTest, PartsCountPastNinetyNineAndAskForTheCodecOncePerStart) {
    {
        // With a limit of 0, every part holds more than the limit after its first frame, so each
        // frame opens a new part and 100 frames give show.01 to show.100.
        AVIWriter writer(0);
        StartShow(writer);
        const auto frame = Frame(2);
        for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size())) << i;
        // The dialog is asked once for the whole run, not once per part.
        EXPECT_EQ(_asked, 1);
        // Calling Start again on a running writer asks again and begins the new name, and the 100
        // show parts remain.
        ASSERT_TRUE(writer.Start((_dir / "again.avi").string(), 30.0f));
        EXPECT_EQ(_asked, 2);
    }
    const std::set<std::string> files = FilesIn(_dir.Path());
    // 100 show parts plus again.01.avi.
    EXPECT_EQ(files.size(), 101u);
    EXPECT_TRUE(files.count("show.99.avi"));
    EXPECT_TRUE(files.count("show.100.avi"));
    EXPECT_TRUE(files.count("again.01.avi"));
    EXPECT_EQ(ReadAviFile(_dir / "show.100.avi").total_frames, 1u);
}

TEST_F(AviWriterTest, CancellingTheCodecChoiceFailsStartAndLeavesNoFileOpen) {
    _confirm = false;
    // The baseline is taken before the writer exists, so after the failed Start the writer must
    // hold no descriptor of its own.
    const int before = OpenDescriptors();
    AVIWriter writer;
    EXPECT_FALSE(writer.Start((_dir / "show.avi").string(), 30.0f));
    EXPECT_EQ(OpenDescriptors(), before);
    // After a cancelled Start, setting up and writing still do nothing: both writes fail and no
    // descriptor opens.
    writer.SetSize(kWidth, kHeight);
    writer.SetAudioFormat(Pcm(8000, 1, 8));
    const auto frame = Frame(0);
    EXPECT_FALSE(writer.WriteFrame(frame.data(), frame.size()));
    EXPECT_FALSE(WriteAudio(writer, 10));
    EXPECT_EQ(OpenDescriptors(), before);
    // No part was written, so reading it yields no chunks.
    EXPECT_TRUE(ReadAviFile(_dir / "show.01.avi").chunks.empty());
}

// The file layer refuses what AVI 1.0 cannot address: a frame goes on in the next part, audio
// that does not fit fails and leaves the part intact.
TEST_F(AviWriterTest, AFileThatCannotTakeMoreContinuesInTheNextPart) {
    // The cap is sized so that part 1 takes the two frames and nothing more.
    avifile::SetMaxFileBytes(4096 + 12 + 2 * 288 + 8 + 2 * 16);
    {
        AVIWriter writer;
        StartShow(writer);
        const auto frame = Frame(3);
        ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
        ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
        // One audio byte no longer fits, so the call fails and part 1 stays as it is, with an
        // audio length of 0.
        EXPECT_FALSE(WriteAudio(writer, 1));
        // The frame that does not fit goes on in part 2 instead of failing, and the audio that
        // follows fits there.
        EXPECT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
        EXPECT_TRUE(WriteAudio(writer, 1));
    }
    const AviFileContents first = Part(1);
    EXPECT_EQ(first.total_frames, 2u);
    EXPECT_EQ(first.streams.at(1).length, 0u);
    const AviFileContents second = Part(2);
    EXPECT_EQ(second.total_frames, 1u);
    EXPECT_EQ(second.streams.at(1).length, 1u);
}

}  // namespace
