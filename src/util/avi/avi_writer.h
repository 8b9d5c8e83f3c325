#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "system/avifile/avifile.h"

// Writes the dump of a show into numbered AVI files ("<name>.01.avi", "<name>.02.avi", ...): a video
// stream of 24-bit frames and an audio stream in the music's sample format. A frame that finds the
// current file holding more than the part limit goes into the next file.
class AVIWriter {
public:
    static constexpr std::int64_t kPartLimit = 1887436799;

    // part_limit: bytes a file may hold before the next frame starts a new one (tests lower it).
    explicit AVIWriter(std::int64_t part_limit = kPartLimit);
    ~AVIWriter();
    AVIWriter(const AVIWriter&) = delete;
    AVIWriter& operator=(const AVIWriter&) = delete;

    // Closes any open file and opens the first numbered file of name (its extension cut off),
    // asking for the codec.
    bool Start(std::string_view name, float frames_per_second);
    // Ignored once the first frame has fixed the format.
    void SetSize(std::int32_t width, std::int32_t height);
    // The music's sample format; used whenever an audio stream is created.
    void SetAudioFormat(const avifile::WAVEFORMATEX& format);
    // pixels: width x height x 3 bytes, blue-green-red, bottom row first, rows without padding;
    // size is the buffer's length. True when bytes were written.
    bool WriteFrame(const void* pixels, std::size_t size);
    // count sample frames of the audio format; size is the buffer's length. True when bytes were written.
    bool WriteAudio(const void* samples, std::int32_t count, std::size_t size);
    // Releases the streams and the file; safe at any time.
    void Close();

private:
    struct State;

    // These run with the lock held.
    bool Open();
    bool SetVideoFormat();
    bool CreateAudioStream(const avifile::WAVEFORMATEX& format);
    void CloseFile();
    bool StartNextPart();
    std::int64_t FrameBytes() const;

    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::int32_t _frame_index = 0;
    std::int32_t _sample_index = 0;
    std::int32_t _block_align = 0;
    float _frames_per_second = 0;
    std::unique_ptr<State> _state;
};
