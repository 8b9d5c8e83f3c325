/*
 * Writes video and audio through the avifile wrapper into a chain of numbered files, with one
 * mutex taken by each public method. Start names the chain and opens part 1, choosing the codec in
 * a dialog. The first WriteFrame fixes the size by setting the stream format, and the first
 * WriteAudio creates the audio stream from the SetAudioFormat format. When a frame finds the
 * part's byte count past the limit, or the file full, StartNextPart reopens the next number with
 * the same codec, size and audio.
 */
#include "util/avi/avi_writer.h"

#include <fmt/format.h>

#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "system/os_linux/window.h"

namespace {

// Codec handler value that asks the user with the compression-options dialog.
constexpr avifile::FOURCC kAskForCodec = 0xFFFFFFFFu;
constexpr std::size_t kMaxBaseName = 259;

// A null handle is skipped. An exception from release is reported and swallowed so the remaining
// handles still go. The handle is cleared so a second close does not release it again.
template <typename Release, typename Handle>
void ReleaseAndClear(Release release, Handle& handle) {
    if (handle == nullptr) return;
    try {
        release(handle);
    } catch (...) {
        std::cout << "AVIWriter: Exception in cleanup\n";
    }
    handle = nullptr;
}

}  // namespace

struct AVIWriter::State {
    explicit State(std::int64_t limit) : part_limit(limit) {}

    // Only the main thread writes a dump, so this is never contended; it keeps a writer shared
    // between threads consistent all the same.
    std::mutex lock;
    avifile::PAVIFILE file = nullptr;
    avifile::PAVISTREAM raw_video = nullptr;
    avifile::PAVISTREAM compressed_video = nullptr;
    avifile::PAVISTREAM audio = nullptr;
    avifile::WAVEFORMATEX audio_format;
    std::string base_name;
    std::int32_t part_number = 1;
    avifile::FOURCC codec_handler = kAskForCodec;
    std::int32_t quality = 100;
    std::int64_t bytes_in_part = 0;
    // Set only by a fully successful Open; CloseFile does nothing while it is false.
    bool open = false;
    // Set by the first successful SetVideoFormat; from then on SetSize is ignored and WriteFrame
    // stops setting the format.
    bool video_format_set = false;
    std::int64_t part_limit;
    // Frames arrive with rows packed tight; DIB rows are padded to 4 bytes.
    std::vector<std::uint8_t> padded_frame;
};

AVIWriter::AVIWriter(std::int64_t part_limit) : _state(std::make_unique<State>(part_limit)) {}

AVIWriter::~AVIWriter() { Close(); }

bool AVIWriter::Start(std::string_view name, float frames_per_second) {
    std::lock_guard guard(_state->lock);
    // An earlier dump is released before its fields are reset for the new one.
    CloseFile();
    _frames_per_second = frames_per_second;
    _width = 0;
    _height = 0;
    _frame_index = 0;
    _sample_index = 0;

    // Only the text before any NUL counts, and at most kMaxBaseName characters of it are kept.
    name = name.substr(0, name.find('\0'));
    std::string& base = _state->base_name;
    base.assign(name.substr(0, kMaxBaseName));
    // The extension goes; a dot in a folder name does not count.
    for (std::size_t i = base.size(); i-- > 0;) {
        if (base[i] == '/' || base[i] == '\\') break;
        if (base[i] == '.') {
            base.resize(i);
            break;
        }
    }

    _state->part_number = 1;
    // A new Start forgets the previous codec choice, so Open shows the dialog again.
    _state->codec_handler = kAskForCodec;
    _state->quality = 100;
    _state->open = false;
    _state->video_format_set = false;
    // The rate is stored in ten-thousandths of a frame in 32 bits.
    if (!(frames_per_second > 0) || double{frames_per_second} * 10000 + 0.5 >= 4294967296.0) return false;
    return Open();
}

bool AVIWriter::Open() {
    State& s = *_state;
    // Each successful AVIFileInit here is undone by AVIFileExit, either in fail or in CloseFile.
    avifile::AVIFileInit();
    s.bytes_in_part = 0;
    // Part 1 of "dump" is "dump.01.avi"; part 100 becomes "dump.100.avi".
    const std::string file_name = fmt::format("{}.{:02d}.avi", s.base_name, s.part_number);

    avifile::PAVIFILE file = nullptr;
    avifile::PAVISTREAM raw = nullptr;
    avifile::PAVISTREAM compressed = nullptr;
    // Undoes the init and releases what was created, so a failed Open leaves the writer closed
    // with no handles stored.
    const auto fail = [&] {
        avifile::AVIStreamRelease(raw);
        avifile::AVIFileRelease(file);
        avifile::AVIFileExit();
        return false;
    };
    if (avifile::AVIFileOpen(&file, file_name, avifile::OF_WRITE | avifile::OF_CREATE) != avifile::AVIERR_OK)
        return fail();

    avifile::AVISTREAMINFO info;
    info.fccType = avifile::streamtypeVIDEO;
    info.dwScale = 10000;
    // 29.97 fps becomes 299700 / 10000.
    info.dwRate = static_cast<std::uint32_t>(double{_frames_per_second} * 10000 + 0.5);
    const std::int64_t frame_bytes = FrameBytes();
    // Start has just set the size to 0, so the first part gets an empty frame rectangle and buffer
    // size; later parts carry the size fixed by the first frame.
    info.dwSuggestedBufferSize = frame_bytes <= std::numeric_limits<std::uint32_t>::max()
                                     ? static_cast<std::uint32_t>(frame_bytes)
                                     : 0;
    info.rcFrame = {0, 0, _width, _height};
    info.szName = "Video";
    if (avifile::AVIFileCreateStream(file, &raw, info) != avifile::AVIERR_OK) return fail();

    avifile::AVICOMPRESSOPTIONS options;
    options.fccType = avifile::streamtypeVIDEO;
    // A stored handler of 0 is written as uncompressed DIB.
    options.fccHandler = s.codec_handler == 0 ? avifile::fccDIB : s.codec_handler;
    options.dwKeyFrameEvery = 0;
    options.dwQuality = static_cast<std::uint32_t>(s.quality);
    // Only a part that has no stored choice asks. The choice and quality are kept, so later parts
    // of the chain reuse them silently. A cancelled dialog fails the Open.
    if (s.codec_handler == kAskForCodec) {
        avifile::PAVISTREAM streams[1] = {raw};
        avifile::AVICOMPRESSOPTIONS* chosen[1] = {&options};
        if (!avifile::AVISaveOptions(os::GetActiveWindow(), 0, 1, streams, chosen)) return fail();
        s.codec_handler = options.fccHandler;
        s.quality = static_cast<std::int32_t>(options.dwQuality);
    }
    if (avifile::AVIMakeCompressedStream(&compressed, raw, options) != avifile::AVIERR_OK) return fail();

    // Handles reach the shared state only after every step has succeeded.
    s.file = file;
    s.raw_video = raw;
    s.compressed_video = compressed;
    s.open = true;
    return true;
}

void AVIWriter::Close() {
    std::lock_guard guard(_state->lock);
    CloseFile();
}

void AVIWriter::CloseFile() {
    State& s = *_state;
    if (!s.open) return;
    ReleaseAndClear(avifile::AVIStreamRelease, s.audio);
    ReleaseAndClear(avifile::AVIStreamRelease, s.compressed_video);
    ReleaseAndClear(avifile::AVIStreamRelease, s.raw_video);
    ReleaseAndClear(avifile::AVIFileRelease, s.file);
    // Matches the AVIFileInit of the Open that made the file.
    avifile::AVIFileExit();
    s.open = false;
}

// The tight size without row padding: 320 x 200 gives 192000 bytes.
std::int64_t AVIWriter::FrameBytes() const { return std::int64_t{_width} * _height * 3; }

bool AVIWriter::SetVideoFormat() {
    State& s = *_state;
    if (s.file == nullptr) return false;
    // Rows are padded to 4 bytes here. Width 322 gives 966 bytes of pixels but a 968-byte row.
    const std::int64_t image = avifile::DibRowBytes(_width, 24) * _height;
    avifile::BITMAPINFOHEADER header;
    header.biSize = sizeof header;
    header.biWidth = _width;
    header.biHeight = _height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = avifile::BI_RGB;
    header.biSizeImage = static_cast<std::uint32_t>(image);
    // The size is checked after it is stored, but a value over 32 bits fails before the format is
    // set. Any failure closes the whole file, so later frames fail until the next Start.
    if (image > std::numeric_limits<std::uint32_t>::max() ||
        avifile::AVIStreamSetFormat(s.compressed_video, 0, &header, sizeof header) != avifile::AVIERR_OK) {
        CloseFile();
        return false;
    }
    // Frame positions restart in each part.
    _frame_index = 0;
    s.video_format_set = true;
    // Dropped so the next padded frame is sized for the current width and height.
    s.padded_frame.clear();
    return true;
}

bool AVIWriter::CreateAudioStream(const avifile::WAVEFORMATEX& format) {
    State& s = *_state;
    if (s.file == nullptr) return false;
    avifile::AVISTREAMINFO info;
    info.fccType = avifile::streamtypeAUDIO;
    info.dwScale = 1;
    // One stream sample is one sample frame of nBlockAlign bytes at nSamplesPerSec a second.
    info.dwRate = format.nSamplesPerSec;
    info.dwSuggestedBufferSize = format.nAvgBytesPerSec;
    info.dwSampleSize = format.nBlockAlign;
    info.szName = "Audio";
    if (avifile::AVIFileCreateStream(s.file, &s.audio, info) != avifile::AVIERR_OK ||
        avifile::AVIStreamSetFormat(s.audio, 0, &format, sizeof format) != avifile::AVIERR_OK) {
        CloseFile();
        return false;
    }
    _sample_index = 0;
    // WriteAudio turns a sample-frame count into bytes with this.
    _block_align = format.nBlockAlign;
    return true;
}

void AVIWriter::SetSize(std::int32_t width, std::int32_t height) {
    std::lock_guard guard(_state->lock);
    // Once the format is fixed, the size cannot change within the chain, including across parts.
    if (_state->video_format_set) return;
    _width = width;
    _height = height;
}

void AVIWriter::SetAudioFormat(const avifile::WAVEFORMATEX& format) {
    std::lock_guard guard(_state->lock);
    _state->audio_format = format;
}

bool AVIWriter::StartNextPart() {
    State& s = *_state;
    // Read before CloseFile clears the handle: the next part gets an audio stream only if this one
    // had one.
    const bool had_audio = s.audio != nullptr;
    CloseFile();
    ++s.part_number;
    if (!Open() || !SetVideoFormat()) return false;
    return !had_audio || CreateAudioStream(s.audio_format);
}

bool AVIWriter::WriteFrame(const void* pixels, std::size_t size) {
    std::lock_guard guard(_state->lock);
    State& s = *_state;
    if (!s.video_format_set) {
        // The first frame fixes the format, and only with a positive width and height.
        if (_width <= 0 || _height <= 0 || !SetVideoFormat()) return false;
    }
    if (s.compressed_video == nullptr) return false;
    const std::int64_t tight = FrameBytes();
    // The buffer must hold at least the tight frame; a longer one is accepted and its tail
    // ignored.
    if (pixels == nullptr || size < static_cast<std::size_t>(tight)) return false;
    // The check comes before the write, so a part can pass the limit by one frame plus any audio.
    // With a limit of 1000, a part at 1001 bytes sends the next frame to the following part.
    if (s.bytes_in_part > s.part_limit && !StartNextPart()) return false;

    const std::int64_t row = std::int64_t{_width} * 3;
    const std::int64_t stride = avifile::DibRowBytes(_width, 24);
    const void* frame = pixels;
    if (stride != row) {
        // The pad bytes stay zero: only the rows are copied in.
        if (s.padded_frame.size() != static_cast<std::size_t>(stride * _height))
            s.padded_frame.assign(static_cast<std::size_t>(stride * _height), 0);
        for (std::int64_t y = 0; y < _height; ++y)
            std::memcpy(s.padded_frame.data() + y * stride, static_cast<const std::uint8_t*>(pixels) + y * row,
                        static_cast<std::size_t>(row));
        frame = s.padded_frame.data();
    }
    const std::int64_t bytes = stride * _height;

    std::int64_t written = 0;
    avifile::HRESULT result =
        avifile::AVIStreamWrite(s.compressed_video, _frame_index, 1, frame, bytes, 0, nullptr, &written);
    // A part that cannot take this frame any more hands it on to the next part.
    if (result == avifile::AVIERR_FILEFULL && _frame_index > 0) {
        if (!StartNextPart()) return false;
        result = avifile::AVIStreamWrite(s.compressed_video, _frame_index, 1, frame, bytes, 0, nullptr, &written);
    }
    // The index advances even when the retried write fails.
    ++_frame_index;
    s.bytes_in_part += written;
    return written != 0;
}

bool AVIWriter::WriteAudio(const void* samples, std::int32_t count, std::size_t size) {
    std::lock_guard guard(_state->lock);
    State& s = *_state;
    // The audio stream is made on first use from the stored format, so SetAudioFormat must come
    // first. A failed creation closes the whole file.
    if (s.audio == nullptr && !CreateAudioStream(s.audio_format)) return false;
    if (s.audio == nullptr || count <= 0) return false;
    // The stream position is 32-bit.
    if (count > std::numeric_limits<std::int32_t>::max() - _sample_index) return false;
    const std::int64_t bytes = std::int64_t{count} * _block_align;
    if (samples == nullptr || size < static_cast<std::size_t>(bytes)) return false;

    std::int64_t written = 0;
    // The result code is ignored; a zero written count is what reports failure.
    avifile::AVIStreamWrite(s.audio, _sample_index, count, samples, bytes, 0, nullptr, &written);
    _sample_index += count;
    s.bytes_in_part += written;
    return written != 0;
}
