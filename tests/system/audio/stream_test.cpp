/*
 * Tests audio::Stream against a fake stereo decoder whose sample values encode their frame number,
 * so one float shows which frame landed where. Each test reads the stream in one of two ways: by
 * direct ReadFloat calls on a kStreamDecode stream, or by Play followed by MixInto at an output
 * rate. It then checks PositionBytes and Activity. The expectations tie PositionBytes to 4 bytes
 * per frame, while ReadFloat reports 8 bytes per stereo frame of floats.
 */
#include "system/audio/stream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A stereo decoder whose sample values count up; it can stop or fail before the length it claims.
class FakeDecoder final : public audio::Decoder {
public:
    // length is what LengthFrames claims, and delivers is the frame where Read stops. fails picks
    // whether reading past that point returns -1 or 0.
    FakeDecoder(uint32_t rate, uint64_t length, uint64_t delivers, bool fails)
        : _rate(rate), _length(length), _delivers(delivers), _fails(fails) {}

    uint32_t Rate() const override { return _rate; }
    uint32_t Channels() const override { return 2; }
    uint64_t LengthFrames() const override { return _length; }
    // Seek only moves the cursor and always succeeds, so a stream can rewind after hitting the
    // early end.
    bool Seek(uint64_t frame) override {
        _frame = frame;
        return true;
    }
    // Frame f writes f*1e-6 to the left channel and its negation to the right. Frame 599's right
    // sample is therefore -599e-6, at float index 1199.
    int64_t Read(float* out, size_t frames) override {
        if (_frame >= _delivers) return _fails ? -1 : 0;
        // Clamps to the frames left before delivers. With delivers 600 and the cursor at 0, a
        // request for 1000 frames gives 600.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, _delivers - _frame));
        for (size_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<float>(_frame + i) * 1e-6f;
            out[2 * i + 1] = -static_cast<float>(_frame + i) * 1e-6f;
        }
        _frame += n;
        return static_cast<int64_t>(n);
    }
    bool Damaged() const override { return false; }

private:
    uint32_t _rate;
    uint64_t _length;
    uint64_t _delivers;
    bool _fails;
    uint64_t _frame = 0;
};


// The buffer holds 1000 stereo frames (8000 bytes), but only 600 frames exist, so 4800 bytes come
// back. Index 1200 keeping its 5.0 fill shows that nothing was written past the last frame.
TEST(StreamTest, ADecoderThatStopsEarlyEndsTheReadsInsteadOfStallingThem) {
    for (const bool fails : {false, true}) {
        audio::Stream stream(std::make_unique<FakeDecoder>(44100, 1000, 600, fails), audio::kStreamDecode);
        std::vector<float> song(2000, 5.0f);
        EXPECT_EQ(stream.ReadFloat(song.data(), song.size() * 4), 600 * 8) << fails;
        EXPECT_EQ(stream.PositionBytes(), 600u * 4);
        // The next read reports the end (or the error), so a fill loop stops.
        EXPECT_LE(stream.ReadFloat(song.data() + 1200, 800 * 4), 0);
        EXPECT_EQ(stream.Activity(), audio::kActiveStopped);
        EXPECT_EQ(song[1199], -599e-6f);
        EXPECT_EQ(song[1200], 5.0f);
        // Seeking back makes the stream readable again.
        ASSERT_TRUE(stream.SetPositionBytes(0));
        EXPECT_EQ(stream.Activity(), audio::kActivePlaying);
    }
}

// Frames consumed equal output_frames times stream_rate over 44100. For example, 44100 output
// frames consume 48000 frames from a 48000 Hz stream and 22050 from a 22050 Hz one.
TEST(StreamTest, PlaybackAtAnotherRateConsumesFramesAtTheStreamsRate) {
    struct Case {
        uint32_t stream_rate;
        size_t output_frames;
        uint64_t consumed;
    };
    for (const Case& c : {Case{44100, 4410, 4410}, Case{48000, 44100, 48000}, Case{22050, 44100, 22050}}) {
        audio::Stream stream(std::make_unique<FakeDecoder>(c.stream_rate, 100000, 100000, false), 0);
        stream.Play(false);
        std::vector<float> out(c.output_frames * 2, 0.0f);
        stream.MixInto(out.data(), c.output_frames, 44100);
        EXPECT_EQ(stream.PositionBytes(), c.consumed * 4) << c.stream_rate;
        EXPECT_EQ(stream.Activity(), audio::kActivePlaying);
    }
}

// The decoder claims 5000 frames but gives 3000. Mixing 8000 frames must stop at frame 2999 and
// leave the rest of the zeroed buffer untouched.
TEST(StreamTest, PlaybackStopsWhereTheDecoderStops) {
    audio::Stream stream(std::make_unique<FakeDecoder>(44100, 5000, 3000, false), 0);
    stream.Play(false);
    std::vector<float> out(8000 * 2, 0.0f);
    stream.MixInto(out.data(), 8000, 44100);
    EXPECT_EQ(stream.Activity(), audio::kActiveStopped);
    EXPECT_EQ(stream.PositionBytes(), 3000u * 4);
    EXPECT_EQ(out[2 * 2999], 2999e-6f);
    EXPECT_EQ(out[2 * 3000], 0.0f);
}

}  // namespace
