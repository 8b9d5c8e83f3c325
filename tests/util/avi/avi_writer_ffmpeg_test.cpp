// An independent reader (ffprobe and ffmpeg from FFmpeg) must accept the dump and decode it to the
// pixels and samples that went in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/avi/avi_writer.h"

namespace {

constexpr int kWidth = 13;  // odd: rows are padded in the file
constexpr int kHeight = 7;
// Each frame index f shifts the blue and red values, so a decoded frame can be matched to its
// index.
constexpr int kFrames = 4;
constexpr std::uint32_t kRate = 22050;
constexpr int kChannels = 2;
constexpr int kSamplesPerFrame = 735;  // a thirtieth of a second
// Caps captured output at 1 MiB. The largest expected output, the audio, is 4 × 735 × 2 samples of
// 2 bytes = 11760 bytes.
constexpr std::size_t kMaxOutput = 1 << 20;

// status stays -1 when the command cannot be started or does not exit normally.
struct Result {
    int status = -1;
    std::string output;
};

// Runs a shell command and keeps at most kMaxOutput bytes of its standard output.
Result RunCommand(const std::string& command) {
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    // Keeps reading past the cap and drops the excess, so the child never blocks on a full pipe
    // before pclose waits for it.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (result.output.size() < kMaxOutput) result.output.append(buffer, std::min(got, kMaxOutput - result.output.size()));
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell pass the temporary path as one word.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The colour of image pixel (x, y), y counted from the top, in frame f.
std::uint8_t Blue(int x, int, int f) { return static_cast<std::uint8_t>(10 * x + f); }
std::uint8_t Green(int, int y, int) { return static_cast<std::uint8_t>(30 * y + 5); }
std::uint8_t Red(int x, int y, int f) { return static_cast<std::uint8_t>(200 - 20 * f + x + y); }

// Buffer row 0 holds the image's bottom row (y = 6), stored in blue, green, red order.
// FfmpegDecodesEveryPixelTopRowFirst then checks that the rows come back top first.
std::vector<std::uint8_t> BottomUpBgrFrame(int f) {
    std::vector<std::uint8_t> frame(kWidth * kHeight * 3);
    for (int row = 0; row < kHeight; ++row) {
        const int y = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &frame[(row * kWidth + x) * 3];
            p[0] = Blue(x, y, f);
            p[1] = Green(x, y, f);
            p[2] = Red(x, y, f);
        }
    }
    return frame;
}

// Each value depends only on its position in the interleaved stream, so wrong order or swapped
// channels show up in the decoded bytes. The check uses the same function, so any wrap in the cast
// matches on both sides.
std::int16_t Sample(int index) { return static_cast<std::int16_t>(index * 37 - 20000); }

class AviWriterFfmpegTest : public ::testing::Test {
protected:
    void SetUp() override {
        AVIWriter writer;
        ASSERT_TRUE(writer.Start((_dir / "show.avi").string(), 30.0f));
        writer.SetSize(kWidth, kHeight);
        avifile::WAVEFORMATEX format;
        format.wFormatTag = avifile::WAVE_FORMAT_PCM;
        format.nChannels = kChannels;
        format.nSamplesPerSec = kRate;
        // Two 16-bit channels make a 4-byte block, so the byte rate is 22050 × 4 = 88200.
        format.nBlockAlign = kChannels * 2;
        format.nAvgBytesPerSec = kRate * format.nBlockAlign;
        format.wBitsPerSample = 16;
        writer.SetAudioFormat(format);
        int index = 0;
        for (int f = 0; f < kFrames; ++f) {
            const auto frame = BottomUpBgrFrame(f);
            ASSERT_TRUE(writer.WriteFrame(frame.data(), frame.size()));
            std::vector<std::int16_t> samples(kSamplesPerFrame * kChannels);
            for (auto& s : samples) s = Sample(index++);
            // Passes the sample-frame count, 735, and the byte size, 735 × 2 channels × 2 bytes =
            // 2940.
            ASSERT_TRUE(writer.WriteAudio(samples.data(), kSamplesPerFrame, samples.size() * 2));
        }
    }

    // Start was given show.avi, and the tests read back show.01.avi.
    std::string File() const { return (_dir / "show.01.avi").string(); }

    TempDir _dir;
};

TEST_F(AviWriterFfmpegTest, FfprobeReportsRawBgrVideoAtThirtyAndPcmAudio) {
    const Result probe = RunCommand("ffprobe -v error -count_frames -show_entries "
                             "stream=codec_type,codec_name,pix_fmt,width,height,r_frame_rate,nb_frames,"
                             "nb_read_frames,sample_rate,channels -of compact=p=0 " +
                             Quoted(File()));
    ASSERT_EQ(probe.status, 0) << probe.output;

    std::map<std::string, std::map<std::string, std::string>> streams;
    std::istringstream lines(probe.output);
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '|');) {
            const auto eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        // Each compact line is one stream of key=value fields separated by '|', stored under its
        // codec_type. The later size check of 2 therefore also catches a repeated type.
        streams[fields["codec_type"]] = fields;
    }
    ASSERT_EQ(streams.size(), 2u) << probe.output;
    auto& video = streams["video"];
    EXPECT_EQ(video["codec_name"], "rawvideo");
    EXPECT_EQ(video["pix_fmt"], "bgr24");
    EXPECT_EQ(video["width"], "13");
    EXPECT_EQ(video["height"], "7");
    EXPECT_EQ(video["r_frame_rate"], "30/1");
    EXPECT_EQ(video["nb_frames"], "4");
    EXPECT_EQ(video["nb_read_frames"], "4");
    auto& audio = streams["audio"];
    EXPECT_EQ(audio["codec_name"], "pcm_s16le");
    EXPECT_EQ(audio["sample_rate"], "22050");
    EXPECT_EQ(audio["channels"], "2");
}

TEST_F(AviWriterFfmpegTest, FfmpegDecodesEveryPixelTopRowFirst) {
    const int f = 2;
    // select=eq(n\,2) keeps decoded frame 2, matching f, and the comma is escaped for the filter
    // parser. rgb24 output puts red first, unlike the BGR input.
    const Result decoded = RunCommand("ffmpeg -nostdin -v error -i " + Quoted(File()) +
                               " -map 0:v:0 -vf \"select=eq(n\\,2)\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(decoded.status, 0);
    ASSERT_EQ(decoded.output.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
    const auto* rgb = reinterpret_cast<const std::uint8_t*>(decoded.output.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = rgb + (y * kWidth + x) * 3;
            ASSERT_EQ(p[0], Red(x, y, f)) << x << "," << y;
            ASSERT_EQ(p[1], Green(x, y, f)) << x << "," << y;
            ASSERT_EQ(p[2], Blue(x, y, f)) << x << "," << y;
        }
    }
}

TEST_F(AviWriterFfmpegTest, FfmpegDecodesTheSamplesInOrder) {
    const Result decoded = RunCommand("ffmpeg -nostdin -v error -i " + Quoted(File()) + " -map 0:a:0 -f s16le -");
    ASSERT_EQ(decoded.status, 0);
    // 4 frames × 735 × 2 channels = 5880 interleaved samples, or 11760 bytes.
    const std::size_t count = kFrames * kSamplesPerFrame * kChannels;
    ASSERT_EQ(decoded.output.size(), count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        std::int16_t s;
        // memcpy avoids an unaligned 16-bit read from the string buffer.
        std::memcpy(&s, decoded.output.data() + i * 2, 2);
        ASSERT_EQ(s, Sample(static_cast<int>(i))) << i;
    }
}

}  // namespace
