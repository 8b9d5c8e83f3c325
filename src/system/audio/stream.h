#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "system/audio/audio.h"
#include "system/audio/decoder.h"
#include "system/audio/fft.h"

namespace audio {

// One stream over a decoder. Positions count bytes of the 16-bit output. A decoding stream is read
// by the caller; a play stream is pulled by the output's mixer on the audio thread, so every call
// takes the stream's lock.
class Stream {
public:
    Stream(std::unique_ptr<Decoder> decoder, uint32_t flags);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool IsDecode() const { return (_flags & kStreamDecode) != 0; }
    ChannelInfo Info() const;
    uint64_t LengthBytes() const { return _length_frames * FrameBytes(); }
    bool Damaged() const;
    uint64_t PositionBytes() const;
    // False when pos lies beyond the end or the decoder cannot go there; the position then stays.
    bool SetPositionBytes(uint64_t pos);
    double BytesToSeconds(uint64_t bytes) const;
    uint64_t SecondsToBytes(double seconds) const;

    // Decoding reads. They return the bytes delivered, 0 at the end, or -1 on a decoder error.
    int64_t ReadPcm16(int16_t* out, size_t bytes);
    int64_t ReadFloat(float* out, size_t bytes);
    // Fills Fft2048::kBins magnitudes from the next 2048 frames (channels averaged, zero past the
    // end); returns the bytes consumed.
    int64_t ReadFft(float* magnitudes);

    // Playback.
    void Play(bool restart);
    void Pause();
    uint32_t Activity() const;
    void SetVolume(float volume);
    // Adds the next frames of a playing stream into stereo float output at the device's rate.
    void MixInto(float* stereo, size_t frames, uint32_t device_rate);

private:
    uint64_t FrameBytes() const { return uint64_t{2} * _channels; }
    bool AtEnd() const { return _exhausted || _frame >= _length_frames; }
    // Decodes up to frames frames at the current position; advances it by what was decoded.
    int64_t DecodeFrames(float* out, size_t frames);
    bool NextPlayFrame();

    mutable std::mutex _mutex;
    std::unique_ptr<Decoder> _decoder;
    const uint32_t _flags;
    const uint32_t _rate;
    const uint32_t _channels;
    const uint64_t _length_frames;
    uint64_t _frame = 0;      // frames consumed: read by the caller or sent to the output
    bool _exhausted = false;  // the decoder delivered nothing more before the scanned length
    uint32_t _state = kActiveStopped;
    float _volume = 1.0f;

    // Play streams: decoded frames not yet sent, and the rate converter's state.
    std::vector<float> _play_buffer;
    size_t _play_index = 0;
    size_t _play_count = 0;
    uint64_t _phase = 0;
    float _current[2] = {0.0f, 0.0f};

    std::vector<float> _scratch;
    std::unique_ptr<Fft2048> _fft;
};

}  // namespace audio
