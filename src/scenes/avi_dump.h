#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/avi/avi_writer.h"

class Music;

// The sample values (all channels interleaved) that one video frame carries.
struct AviAudioBlock {
    uint64_t first;
    uint32_t count;
};

// Frame f carries samples_per_frame values from samples_per_frame x f on; the frame that reaches
// the end of the song carries the rest, and every frame after it none.
AviAudioBlock avi_audio_block(uint32_t samples_per_frame, uint32_t frame, uint64_t total);

// The video dump of a show: every presented frame read back from the window, with the music's
// samples of that thirtieth of a second.
class AviDump {
public:
    static constexpr int32_t kFramesPerSecond = 30;

    AviDump() = default;
    AviDump(const AviDump&) = delete;
    AviDump& operator=(const AviDump&) = delete;

    // Opens "<title>.avi" (parts "<title>.01.avi", ...) for frames of width x height; a file that
    // cannot be opened ends the run.
    void Start(const std::string& title, int32_t width, int32_t height, const Music& music);
    // Reads the window and writes it with the frame's audio; a failed write ends the run.
    void WriteFrame(uint32_t frame, const Music& music);
    // Closes the file; nothing to do when no dump was started.
    void Finish();

    bool IsActive() const { return _active; }
    uint32_t SamplesPerFrame() const { return _samples_per_frame; }

private:
    AVIWriter _writer;
    bool _active = false;
    int32_t _width = 0;
    int32_t _height = 0;
    uint32_t _samples_per_frame = 0;
    std::vector<uint8_t> _frame;
};
