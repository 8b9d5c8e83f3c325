/*
 * Start sets the frame size and the audio values per video frame, allocates the BGR buffer and
 * opens the writer. WriteFrame reads the back buffer into that buffer, writes it, then writes the
 * frame's slice of the song's interleaved samples. Finish releases the buffer and closes the file.
 * WriteFrame relies on the sizes and buffer set by Start; Finish does nothing unless Start ran.
 */
#include "scenes/avi_dump.h"

#include <GL/glew.h>
#include <fmt/format.h>

#include "system/os_linux/cursor.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/music/music.h"

// Worked case with 2940 values per frame and 10000 in total: frame 3 starts at 8820 and gets the
// remaining 1180 values; frame 4 starts at 11760, past the end, and gets 0. The start is computed
// in 64 bits so that large frame indices do not overflow.
AviAudioBlock avi_audio_block(uint32_t samples_per_frame, uint32_t frame, uint64_t total) {
    const uint64_t first = uint64_t{samples_per_frame} * frame;
    if (first + samples_per_frame < total) return {first, samples_per_frame};
    // The song's last values; past its end nothing rather than a count that wraps around.
    return {first, first < total ? static_cast<uint32_t>(total - first) : 0u};
}

void AviDump::Start(const std::string& title, int32_t width, int32_t height, const Music& music) {
    os::ShowCursor(true);
    const std::string file_name = fmt::format("{}.avi", title);
    _width = width;
    _height = height;
    // Counts interleaved values, not sample frames: stereo at 44100 Hz gives 88200 / 30 = 2940.
    // The integer division drops any remainder.
    _samples_per_frame = uint32_t{music._wave_format.nChannels} * music._wave_format.nSamplesPerSec /
                         static_cast<uint32_t>(kFramesPerSecond);
    if (!_writer.Start(file_name, static_cast<float>(kFramesPerSecond))) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to open video file {}", file_name);
    }
    _writer.SetSize(width, height);
    // Three bytes per pixel, matching the GL_BGR read below with a pack alignment of 1.
    _frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    _writer.SetAudioFormat(music._wave_format);
    _active = true;
    LogMsg("Dumping to video file {}", file_name);
}

void AviDump::WriteFrame(uint32_t frame, const Music& music) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed tight in the buffer: a width whose row is not a multiple of 4 bytes must not
    // be padded on the way out.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows arrive bottom row first, as glReadPixels returns them.
    glReadPixels(0, 0, _width, _height, GL_BGR, GL_UNSIGNED_BYTE, _frame.data());
    if (!_writer.WriteFrame(_frame.data(), _frame.size())) ExitMsg(__FILE__, __LINE__, "Failed to write avi frame");

    const std::vector<int16_t>& song = music._song_pcm;
    const AviAudioBlock block = avi_audio_block(_samples_per_frame, frame, song.size());
    if (song.empty()) {
        LogMsg("Dumped frame {}, no audio", frame);
        return;
    }
    const uint32_t channels = music._wave_format.nChannels;
    // Converts interleaved values into the sample frames the writer counts; the 1180 values of a
    // stereo tail make 590 frames.
    const uint32_t sample_frames = block.count / channels;
    // Nothing left of the song: the writer takes no empty blocks.
    if (sample_frames > 0) {
        const int16_t* values = song.data() + block.first;
        if (!_writer.WriteAudio(values, static_cast<int32_t>(sample_frames),
                                size_t{sample_frames} * channels * sizeof(int16_t))) {
            ExitMsg(__FILE__, __LINE__, "Failed to write avi audio frame");
        }
    }
    // A 16-bit wrapping sum over the first sample_frames values of the block; it only feeds the
    // log line.
    uint16_t sum = 0;
    for (uint32_t i = 0; i < sample_frames; ++i) sum = static_cast<uint16_t>(sum + song[block.first + i]);
    LogMsg("Dumped frame {} and wrote {} samples of audio (audio sum: {})", frame, block.count, sum);
}

void AviDump::Finish() {
    if (!_active) return;
    // clear alone keeps the capacity; shrink_to_fit then asks for the large frame buffer to be
    // released.
    _frame.clear();
    _frame.shrink_to_fit();
    _writer.Close();
    _active = false;
    LogMsg("Finished AVI writing");
}
