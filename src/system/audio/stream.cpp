/*
 * Wraps a Decoder as a stream addressed in bytes of 16-bit output: positions and lengths count two
 * bytes per channel per frame, whatever format a read delivers. The decoding reads pull through
 * DecodeFrames, which caps each request at the length measured at open and marks the stream
 * exhausted on the first empty or failed read. Playback goes through MixInto on the audio thread,
 * which draws frames from a private buffer through NextPlayFrame and converts rates by zero-order
 * hold. Methods that touch the position, state or decoder take _mutex, and SetPositionBytes clears
 * both the exhaustion flag and the play buffer.
 */
#include "system/audio/stream.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Frames decoded into _scratch per step of ReadPcm16.
constexpr size_t kChunkFrames = 4096;
// Frames that the play buffer holds after each refill.
constexpr size_t kPlayChunkFrames = 1024;

int16_t ToPcm16(float value) {
    if (!(value == value)) return 0;  // NaN
    // 1.0 would scale to 32768, one past the 16-bit range, so the top is clamped to 32767; lrint
    // rounds to nearest, e.g. 0.25 gives 8192.
    const float scaled = std::clamp(value * 32768.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(std::lrint(scaled));
}

}  // namespace

Stream::Stream(std::unique_ptr<Decoder> decoder, uint32_t flags)
    : _decoder(std::move(decoder)),
      _flags(flags),
      _rate(_decoder->Rate()),
      _channels(_decoder->Channels()),
      _length_frames(_decoder->LengthFrames()) {}

ChannelInfo Stream::Info() const {
    ChannelInfo info;
    info.freq = _rate;
    info.chans = _channels;
    info.flags = _flags;
    return info;
}

bool Stream::Damaged() const {
    std::lock_guard lock(_mutex);
    return _decoder->Damaged();
}

uint64_t Stream::PositionBytes() const {
    std::lock_guard lock(_mutex);
    return _frame * FrameBytes();
}

bool Stream::SetPositionBytes(uint64_t pos) {
    std::lock_guard lock(_mutex);
    const uint64_t frame = pos / FrameBytes();
    // The frame is checked before the decoder seeks, so a position past the end fails without
    // moving the decoder. With 2 channels a frame is 4 bytes, so pos 10 gives frame 2 and the odd
    // bytes are dropped.
    if (frame > _length_frames || !_decoder->Seek(frame)) return false;
    _frame = frame;
    _exhausted = false;
    // Emptying the play buffer makes NextPlayFrame refill from the new decoder position; the rate
    // converter's phase restarts too.
    _play_index = 0;
    _play_count = 0;
    _phase = 0;
    return true;
}

double Stream::BytesToSeconds(uint64_t bytes) const {
    // For example, at 44100 Hz stereo, 176400 bytes make one second.
    return static_cast<double>(bytes) / (static_cast<double>(_rate) * static_cast<double>(FrameBytes()));
}

uint64_t Stream::SecondsToBytes(double seconds) const {
    // Negative and NaN give 0; anything past what a byte count can hold is clamped before conversion.
    if (!(seconds > 0.0)) return 0;
    // 2^52 lies below 2^53, where doubles stop holding every integer, so the floored count
    // converts to an integer exactly.
    const double max_frames = static_cast<double>(uint64_t{1} << 52);
    const double frames = std::min(std::floor(seconds * _rate), max_frames);
    return static_cast<uint64_t>(frames) * FrameBytes();
}

int64_t Stream::DecodeFrames(float* out, size_t frames) {
    // remaining is clamped at zero even if _frame has run past the length, so reads stop at the
    // length measured at open even if the decoder has more.
    const uint64_t remaining = _length_frames - std::min(_frame, _length_frames);
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(frames, remaining));
    if (wanted == 0 || _exhausted) return 0;
    const int64_t got = _decoder->Read(out, wanted);
    // A zero or negative read ends decoding until a seek clears _exhausted; the negative value is
    // passed up so callers can tell an error from the end.
    if (got <= 0) {
        _exhausted = true;
        return got;
    }
    _frame += static_cast<uint64_t>(got);
    return got;
}

int64_t Stream::ReadPcm16(int16_t* out, size_t bytes) {
    std::lock_guard lock(_mutex);
    const size_t frames = bytes / FrameBytes();
    // One chunk of floats is decoded at a time and converted into out, so the scratch size does
    // not depend on the request.
    _scratch.resize(kChunkFrames * _channels);
    size_t done = 0;
    while (done < frames) {
        const int64_t got = DecodeFrames(_scratch.data(), std::min(frames - done, kChunkFrames));
        // An error after some frames were delivered is reported as a short read, so the caller
        // keeps what it got.
        if (got < 0 && done == 0) return -1;
        if (got <= 0) break;
        const size_t values = static_cast<size_t>(got) * _channels;
        std::transform(_scratch.begin(), _scratch.begin() + static_cast<std::ptrdiff_t>(values),
                       out + done * _channels, ToPcm16);
        done += static_cast<size_t>(got);
    }
    // The count is in 16-bit bytes: 1000 stereo frames give 4000.
    return static_cast<int64_t>(done * FrameBytes());
}

int64_t Stream::ReadFloat(float* out, size_t bytes) {
    std::lock_guard lock(_mutex);
    // Float output takes four bytes per sample, not the two of FrameBytes, so the byte counts in
    // and out use this size while the position still advances in frames.
    const size_t frame_bytes = sizeof(float) * _channels;
    const size_t frames = bytes / frame_bytes;
    size_t done = 0;
    while (done < frames) {
        const int64_t got = DecodeFrames(out + done * _channels, frames - done);
        if (got < 0 && done == 0) return -1;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done * frame_bytes);
}

int64_t Stream::ReadFft(float* magnitudes) {
    std::lock_guard lock(_mutex);
    if (!_fft) _fft = std::make_unique<Fft2048>();
    // Zero-filled so that frames past the end stay silent in the transform.
    std::vector<float> frames(Fft2048::kSize * _channels, 0.0f);
    size_t done = 0;
    while (done < Fft2048::kSize) {
        const int64_t got = DecodeFrames(frames.data() + done * _channels, Fft2048::kSize - done);
        if (got < 0 && done == 0) return -1;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // With nothing decoded, magnitudes is left untouched.
    if (done == 0) return 0;
    std::vector<float> mono(Fft2048::kSize);
    for (size_t i = 0; i < Fft2048::kSize; ++i) {
        float sum = 0.0f;
        for (uint32_t c = 0; c < _channels; ++c) sum += frames[i * _channels + c];
        mono[i] = sum / static_cast<float>(_channels);
    }
    _fft->Magnitudes(mono.data(), magnitudes);
    // Returns the 16-bit bytes consumed, not the float bytes read.
    return static_cast<int64_t>(done * FrameBytes());
}

void Stream::Play(bool restart) {
    // The seek comes before the lock because SetPositionBytes takes _mutex itself and std::mutex
    // is not recursive.
    if (restart) SetPositionBytes(0);
    std::lock_guard lock(_mutex);
    _state = kActivePlaying;
}

void Stream::Pause() {
    std::lock_guard lock(_mutex);
    _state = kActivePaused;
}

uint32_t Stream::Activity() const {
    std::lock_guard lock(_mutex);
    // Decode streams keep no play state; they report playing until decoding reaches the end.
    if (IsDecode()) return AtEnd() ? kActiveStopped : kActivePlaying;
    return _state;
}

void Stream::SetVolume(float volume) {
    std::lock_guard lock(_mutex);
    _volume = volume;
}

bool Stream::NextPlayFrame() {
    // Refills only when every buffered frame has been sent.
    if (_play_index == _play_count) {
        _play_buffer.resize(kPlayChunkFrames * _channels);
        const uint64_t decoded = _frame;  // the buffer is empty, so the decoder stands at _frame
        const size_t wanted = static_cast<size_t>(
            std::min<uint64_t>(kPlayChunkFrames, _length_frames - std::min(decoded, _length_frames)));
        const int64_t got = (wanted == 0 || _exhausted) ? 0 : _decoder->Read(_play_buffer.data(), wanted);
        if (got <= 0) {
            _exhausted = true;
            return false;
        }
        _play_index = 0;
        _play_count = static_cast<size_t>(got);
    }
    const float* frame = &_play_buffer[_play_index * _channels];
    _current[0] = frame[0];
    // A mono stream sends its one channel to both sides; a stereo stream sends channel 0 left and
    // channel 1 right.
    _current[1] = frame[_channels - 1];
    ++_play_index;
    // _frame counts frames handed to the mixer, so PositionBytes follows what was played, not how
    // far the decoder has read ahead.
    ++_frame;
    return true;
}

void Stream::MixInto(float* stereo, size_t frames, uint32_t device_rate) {
    std::lock_guard lock(_mutex);
    if (_state != kActivePlaying) return;
    // Zero-order hold from the stream's rate to the device's; equal rates pass every frame once.
    for (size_t i = 0; i < frames; ++i) {
        // Each output frame adds the stream's rate to the phase, and one stream frame is taken for
        // each whole device rate in it. At 22050 into 44100 a new frame comes every second output
        // frame and is held twice; the very first output frame is the initial silence in _current.
        _phase += _rate;
        while (_phase >= device_rate) {
            _phase -= device_rate;
            if (!NextPlayFrame()) {
                // At the end the stream stops itself; the output frames not reached are left as
                // they were, holding silence or other streams' sound.
                _state = kActiveStopped;
                return;
            }
        }
        stereo[2 * i] += _current[0] * _volume;
        stereo[2 * i + 1] += _current[1] * _volume;
    }
}

}  // namespace audio
