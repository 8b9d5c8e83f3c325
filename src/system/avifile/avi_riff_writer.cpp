/*
 * Writes an AVI 1.0 file through a raw file descriptor. A fixed header area is kept free at the
 * start, each sample chunk is appended after it as it arrives, and Finish appends the idx1 index
 * and then writes the real headers into that area. AddStream and SetFormat rebuild the header list
 * to check that it still fits the area, and undo the change if it does not. Write checks the whole
 * append against max_file_bytes first, fills gaps in a stream's timeline with empty or zero-filled
 * chunks, and records index entries only once all its bytes are written. Finish must come last: it
 * closes the descriptor, after which Write and Finish fail.
 */
#include "system/avifile/avi_riff_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace avifile {
namespace {

// Header flag saying the file carries an idx1 index.
constexpr std::uint32_t AVIF_HASINDEX = 0x10;
// Index flag put on each data chunk and each zero-filled gap chunk; empty gap chunks carry none.
constexpr std::uint32_t AVIIF_KEYFRAME = 0x10;
// A chunk's id and 32-bit size.
constexpr std::int64_t kChunkHeader = 8;
// One idx1 entry: id, flags, offset and size, four bytes each.
constexpr std::int64_t kIndexEntry = 16;
// The id and size of the idx1 chunk itself.
constexpr std::int64_t kIndexHeader = 8;
constexpr std::int64_t kMaxStreams = 99;  // chunk ids carry the stream number in two digits

// RIFF chunks have even length, so a 5-byte body takes 6 bytes and a 6-byte body stays 6.
constexpr std::int64_t Padded(std::int64_t bytes) { return bytes + (bytes & 1); }

// Stream 3 gives "03dc" for video and "03wb" for audio.
std::uint32_t ChunkId(int stream, FOURCC type) {
    const char tens = static_cast<char>('0' + stream / 10);
    const char ones = static_cast<char>('0' + stream % 10);
    return type == streamtypeVIDEO ? mmioFOURCC(tens, ones, 'd', 'c') : mmioFOURCC(tens, ones, 'w', 'b');
}

std::uint32_t ClampToU32(double value) {
    // Zero, negatives and NaN all give 0.
    if (!(value > 0)) return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::int16_t ClampToI16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// Builds RIFF data in memory, in little-endian order.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::vector<std::uint8_t> data) : _data(std::move(data)) {}

    void U16(std::uint16_t v) { LittleEndian(v); }
    void U32(std::uint32_t v) { LittleEndian(v); }
    void Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        _data.insert(_data.end(), p, p + size);
    }
    void PadToEven() {
        if (_data.size() & 1) _data.push_back(0);
    }
    // Starts a chunk (or a list, with its type) whose size is filled in by End.
    std::size_t Begin(FOURCC id) {
        U32(id);
        const std::size_t at = _data.size();
        // A placeholder size, filled in by End.
        U32(0);
        return at;
    }
    void End(std::size_t at) {
        // The size counts only the bytes after the size field, so it excludes the id, the size
        // itself and the pad byte added next.
        Patch(at, static_cast<std::uint32_t>(_data.size() - at - 4));
        PadToEven();
    }
    void Patch(std::size_t at, std::uint32_t v) {
        // Overwrites four bytes already in place, little-endian; at must leave room for them.
        for (int i = 0; i < 4; ++i) _data[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::vector<std::uint8_t>& Data() { return _data; }

private:
    // The value's bytes go in with one insert: a byte-wise push_back inlined here leads GCC 12 at -O3
    // to a false use-after-free warning about the vector's growth.
    template <typename Unsigned>
    void LittleEndian(Unsigned v) {
        std::array<std::uint8_t, sizeof v> bytes;
        for (std::size_t i = 0; i < sizeof v; ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
        _data.insert(_data.end(), bytes.begin(), bytes.end());
    }

    std::vector<std::uint8_t> _data;
};

}  // namespace

std::unique_ptr<AviRiffWriter> AviRiffWriter::Create(const std::string& path, std::int64_t max_file_bytes,
                                                     HRESULT* result) {
    // The file is emptied on open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        *result = AVIERR_FILEOPEN;
        return nullptr;
    }
    *result = AVIERR_OK;
    return std::unique_ptr<AviRiffWriter>(new AviRiffWriter(fd, max_file_bytes));
}

AviRiffWriter::AviRiffWriter(int fd, std::int64_t max_file_bytes) : _fd(fd), _max_file_bytes(max_file_bytes) {}

AviRiffWriter::~AviRiffWriter() {
    if (_fd >= 0) ::close(_fd);
}

HRESULT AviRiffWriter::AddStream(const AVISTREAMINFO& info, int* index) {
    const bool video = info.fccType == streamtypeVIDEO;
    if (!video && info.fccType != streamtypeAUDIO) return AVIERR_UNSUPPORTED;
    if (info.dwScale == 0 || info.dwRate == 0) return AVIERR_BADPARAM;
    // Video streams need sample size 0, one frame per chunk; audio streams need a nonzero sample
    // size, which CheckFormat later ties to the block align.
    if (video != (info.dwSampleSize == 0)) return AVIERR_BADPARAM;
    if (static_cast<std::int64_t>(_streams.size()) >= kMaxStreams) return AVIERR_UNSUPPORTED;

    Stream stream;
    stream.info = info;
    // The number is the stream's position before push_back, so streams count from 0 in the order
    // they are added.
    stream.chunk_id = ChunkId(static_cast<int>(_streams.size()), info.fccType);
    _streams.push_back(std::move(stream));
    // The header list must still fit the reserved area with the new stream's strl list; if not,
    // the stream is removed again.
    if (!HeadersFit()) {
        _streams.pop_back();
        return AVIERR_UNSUPPORTED;
    }
    *index = static_cast<int>(_streams.size()) - 1;
    return AVIERR_OK;
}

HRESULT AviRiffWriter::CheckFormat(const Stream& stream, const void* format, std::int32_t size,
                                   std::int64_t* frame_bytes) const {
    if (format == nullptr || size <= 0) return AVIERR_BADPARAM;
    if (stream.info.fccType == streamtypeVIDEO) {
        BITMAPINFOHEADER header;
        if (size < static_cast<std::int32_t>(sizeof header)) return AVIERR_BADFORMAT;
        std::memcpy(&header, format, sizeof header);
        // biSize may exceed the struct when extra data follows it, but not the buffer passed in.
        if (header.biSize < sizeof header || header.biSize > static_cast<std::uint32_t>(size)) return AVIERR_BADFORMAT;
        if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN || header.biPlanes != 1)
            return AVIERR_BADFORMAT;
        // Only uncompressed frames without a palette: there is no codec behind this service.
        if (header.biCompression != BI_RGB || (header.biBitCount != 24 && header.biBitCount != 32))
            return AVIERR_BADFORMAT;
        // This is the exact size that Write later demands of each video chunk.
        const std::int64_t image = DibRowBytes(header.biWidth, header.biBitCount) * std::abs(std::int64_t{header.biHeight});
        if (header.biSizeImage != 0 && header.biSizeImage != image) return AVIERR_BADFORMAT;
        *frame_bytes = image;
        return AVIERR_OK;
    }
    WAVEFORMATEX wave;
    // Every field checked below lies in the first 16 bytes, so a format that ends before cbSize is
    // accepted.
    if (size < 16) return AVIERR_BADFORMAT;
    std::memcpy(&wave, format, std::min<std::size_t>(sizeof wave, static_cast<std::size_t>(size)));
    // nBlockAlign must equal the stream's sample size, so Write's bytes-per-sample rule agrees
    // with the format.
    if (wave.nChannels == 0 || wave.nSamplesPerSec == 0 || wave.nBlockAlign != stream.info.dwSampleSize)
        return AVIERR_BADFORMAT;
    // For PCM, 2 channels of 16 bits need a block align of 4; 12-bit samples round up to 2 bytes
    // each.
    if (wave.wFormatTag == WAVE_FORMAT_PCM &&
        (wave.wBitsPerSample == 0 || wave.nBlockAlign != wave.nChannels * ((wave.wBitsPerSample + 7) / 8)))
        return AVIERR_BADFORMAT;
    *frame_bytes = -1;
    return AVIERR_OK;
}

HRESULT AviRiffWriter::SetFormat(int stream, std::int32_t position, const void* format, std::int32_t size) {
    if (stream < 0 || stream >= static_cast<int>(_streams.size())) return AVIERR_BADPARAM;
    Stream& s = _streams[stream];
    // Formats change only before the first sample: no reader of AVI 1.0 follows a change midway.
    if (position != 0 || s.length != 0) return AVIERR_UNSUPPORTED;
    std::int64_t frame_bytes = -1;
    if (const HRESULT checked = CheckFormat(s, format, size, &frame_bytes); checked != AVIERR_OK) return checked;

    const auto* bytes = static_cast<const std::uint8_t*>(format);
    // The new bytes are swapped in so that HeadersFit measures the header with them, and swapped
    // back if they do not fit, leaving the old format in place.
    std::vector<std::uint8_t> previous(bytes, bytes + size);
    s.format.swap(previous);
    if (!HeadersFit()) {
        s.format.swap(previous);
        return AVIERR_UNSUPPORTED;
    }
    s.frame_bytes = frame_bytes;
    return AVIERR_OK;
}

void AviRiffWriter::SetHandler(int stream, FOURCC handler) {
    // An index out of range does nothing.
    if (stream >= 0 && stream < static_cast<int>(_streams.size())) _streams[stream].info.fccHandler = handler;
}

HRESULT AviRiffWriter::Write(int stream, std::int32_t start, std::int32_t samples, const void* data,
                             std::int64_t bytes, std::int64_t* written) {
    *written = 0;
    if (_fd < 0 || stream < 0 || stream >= static_cast<int>(_streams.size())) return AVIERR_BADPARAM;
    Stream& s = _streams[stream];
    if (s.format.empty()) return AVIERR_BADFORMAT;
    // Samples can only be appended: start may skip ahead of what was written but never go back.
    if (start < s.length || samples <= 0 || bytes < 0 || (bytes > 0 && data == nullptr)) return AVIERR_BADPARAM;

    const std::int64_t gap = start - s.length;
    std::int64_t gap_chunks = 0;
    std::int64_t gap_bytes = 0;
    if (s.info.dwSampleSize == 0) {
        // Video takes one frame per call, of exactly the image size when the format fixes one;
        // each skipped frame becomes its own empty chunk.
        if (samples != 1 || (s.frame_bytes >= 0 && bytes != s.frame_bytes)) return AVIERR_BADPARAM;
        gap_chunks = gap;
    } else {
        // Audio needs bytes equal to samples times the sample size; any gap becomes one chunk of
        // zeros, so sample size 4 and a gap of 10 give one 40-byte chunk.
        if (bytes != std::int64_t{samples} * s.info.dwSampleSize) return AVIERR_BADPARAM;
        gap_chunks = gap > 0 ? 1 : 0;
        gap_bytes = gap * s.info.dwSampleSize;
    }
    // A video gap of 3 frames costs 3 × 8 = 24 bytes of headers; the audio gap above costs 8 + 40
    // = 48.
    const std::int64_t gap_size = gap_chunks * kChunkHeader + Padded(gap_bytes);
    const std::int64_t chunk_size = kChunkHeader + Padded(bytes);
    const auto entries = static_cast<std::int64_t>(_index.size()) + gap_chunks + 1;
    // The limit is tested against the file as Finish will leave it, with the index grown by every
    // entry this call would add.
    if (_movi_end + gap_size + chunk_size + kIndexHeader + entries * kIndexEntry > _max_file_bytes)
        return AVIERR_FILEFULL;

    // Nothing is recorded until every byte is on disk, so a failed write leaves the file as it was.
    std::vector<IndexEntry> added;
    std::int64_t at = _movi_end;
    // Index offsets count from the "movi" fourcc, which Finish places 8 bytes into the area after
    // the headers, behind the list's LIST id and size.
    const std::int64_t movi = kHeaderArea + 8;
    if (gap_chunks > 0) {
        Bytes headers;
        for (std::int64_t i = 0; i < gap_chunks; ++i) {
            headers.U32(s.chunk_id);
            headers.U32(static_cast<std::uint32_t>(gap_bytes));
        }
        if (gap_bytes > 0) {
            // An audio gap is one header followed by its zeros and pad byte.
            if (!WriteAt(at, headers.Data().data(), kChunkHeader) || !WriteZerosAt(at + kChunkHeader, Padded(gap_bytes)))
                return AVIERR_FILEWRITE;
            added.push_back({s.chunk_id, AVIIF_KEYFRAME, static_cast<std::uint32_t>(at - movi),
                             static_cast<std::uint32_t>(gap_bytes)});
        } else {
            // Empty video gap chunks are only headers, written in one go.
            if (!WriteAt(at, headers.Data().data(), gap_size)) return AVIERR_FILEWRITE;
            for (std::int64_t i = 0; i < gap_chunks; ++i)
                added.push_back({s.chunk_id, 0, static_cast<std::uint32_t>(at + i * kChunkHeader - movi), 0});
        }
        at += gap_size;
    }

    std::uint8_t header[kChunkHeader];
    const auto size32 = static_cast<std::uint32_t>(bytes);
    std::memcpy(header, &s.chunk_id, 4);
    std::memcpy(header + 4, &size32, 4);
    static constexpr std::uint8_t kPad = 0;
    // Header, data and a pad byte for odd sizes go out in one positioned write, so 5 bytes send 8
    // + 5 + 1.
    iovec parts[3] = {{header, sizeof header},
                      {const_cast<void*>(data), static_cast<std::size_t>(bytes)},
                      {const_cast<std::uint8_t*>(&kPad), static_cast<std::size_t>(bytes & 1)}};
    if (!WriteAt(at, parts, 3)) return AVIERR_FILEWRITE;
    added.push_back({s.chunk_id, AVIIF_KEYFRAME, static_cast<std::uint32_t>(at - movi), size32});

    _index.insert(_index.end(), added.begin(), added.end());
    _movi_end = at + chunk_size;
    // The length jumps to start + samples, so it counts the gap too.
    s.length = std::int64_t{start} + samples;
    // The largest chunk feeds the suggested buffer sizes in the headers.
    s.max_chunk = std::max(s.max_chunk, size32);
    *written = bytes;
    return AVIERR_OK;
}

// Built from the current streams each time it is called: to test the fit after each change, and
// for the final headers in Finish.
std::vector<std::uint8_t> AviRiffWriter::BuildHeaderList() const {
    const Stream* video = nullptr;
    std::uint32_t suggested = 0;
    double bytes_per_second = 0;
    for (const Stream& s : _streams) {
        // The first video stream supplies avih's frame period, frame count and image size.
        if (video == nullptr && s.info.fccType == streamtypeVIDEO) video = &s;
        suggested = std::max({suggested, s.info.dwSuggestedBufferSize, s.max_chunk});
        // A video stream counts its largest chunk per frame, so a 921600-byte frame at rate 30,
        // scale 1, adds 27648000 bytes per second.
        const double per_sample = s.info.dwSampleSize != 0 ? s.info.dwSampleSize : s.max_chunk;
        bytes_per_second += per_sample * s.info.dwRate / s.info.dwScale;
    }
    BITMAPINFOHEADER frame;
    if (video != nullptr && video->format.size() >= sizeof frame) std::memcpy(&frame, video->format.data(), sizeof frame);

    Bytes out;
    out.U32(mmioFOURCC('R', 'I', 'F', 'F'));
    out.U32(0);  // the file's size, known only when it is finished
    out.U32(mmioFOURCC('A', 'V', 'I', ' '));
    const std::size_t hdrl = out.Begin(mmioFOURCC('L', 'I', 'S', 'T'));
    out.U32(mmioFOURCC('h', 'd', 'r', 'l'));
    const std::size_t avih = out.Begin(mmioFOURCC('a', 'v', 'i', 'h'));
    // Microseconds per frame: scale 1001 and rate 30000 give 33367.
    out.U32(video ? ClampToU32(std::round(1e6 * video->info.dwScale / video->info.dwRate)) : 0);
    out.U32(ClampToU32(bytes_per_second));
    out.U32(0);  // padding granularity
    out.U32(AVIF_HASINDEX);
    out.U32(video ? static_cast<std::uint32_t>(video->length) : 0);
    out.U32(0);  // initial frames
    out.U32(static_cast<std::uint32_t>(_streams.size()));
    out.U32(suggested);
    out.U32(static_cast<std::uint32_t>(frame.biWidth));
    out.U32(static_cast<std::uint32_t>(std::abs(std::int64_t{frame.biHeight})));
    for (int i = 0; i < 4; ++i) out.U32(0);
    out.End(avih);

    for (const Stream& s : _streams) {
        const std::size_t strl = out.Begin(mmioFOURCC('L', 'I', 'S', 'T'));
        out.U32(mmioFOURCC('s', 't', 'r', 'l'));
        const std::size_t strh = out.Begin(mmioFOURCC('s', 't', 'r', 'h'));
        out.U32(s.info.fccType);
        out.U32(s.info.fccHandler);
        out.U32(0);  // flags
        out.U16(0);  // priority
        out.U16(0);  // language
        out.U32(0);  // initial frames
        out.U32(s.info.dwScale);
        out.U32(s.info.dwRate);
        out.U32(0);  // start
        out.U32(static_cast<std::uint32_t>(s.length));
        out.U32(std::max(s.info.dwSuggestedBufferSize, s.max_chunk));
        out.U32(0xFFFFFFFFu);  // default quality
        out.U32(s.info.dwSampleSize);
        os::RECT rect = s.info.rcFrame;
        // A video stream with an empty frame rectangle gets the image's width and height.
        if (&s == video && rect.right == 0 && rect.bottom == 0) {
            rect.right = frame.biWidth;
            rect.bottom = static_cast<int>(std::abs(std::int64_t{frame.biHeight}));
        }
        // strh keeps its rectangle in 16-bit fields, so each value is clamped to that range.
        for (int v : {rect.left, rect.top, rect.right, rect.bottom}) out.U16(static_cast<std::uint16_t>(ClampToI16(v)));
        out.End(strh);
        const std::size_t strf = out.Begin(mmioFOURCC('s', 't', 'r', 'f'));
        out.Raw(s.format.data(), s.format.size());
        out.End(strf);
        if (!s.info.szName.empty()) {
            const std::size_t strn = out.Begin(mmioFOURCC('s', 't', 'r', 'n'));
            // Names are cut to 63 bytes and end in a null byte.
            out.Raw(s.info.szName.data(), std::min<std::size_t>(s.info.szName.size(), 63));
            out.Data().push_back(0);
            out.End(strn);
        }
        out.End(strl);
    }
    out.End(hdrl);
    return std::move(out.Data());
}

bool AviRiffWriter::HeadersFit() const {
    // The header list and a JUNK chunk's header must fit in the reserved area; Finish fills the
    // rest of the area with that JUNK chunk.
    return static_cast<std::int64_t>(BuildHeaderList().size()) + kChunkHeader <= kHeaderArea;
}

bool AviRiffWriter::WriteAt(std::int64_t offset, iovec* parts, int count) const {
    int first = 0;
    while (first < count) {
        // pwritev may write only part of the request, and an interrupted call is simply retried.
        const ssize_t done = ::pwritev(_fd, parts + first, count - first, offset);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return false;
        offset += done;
        auto left = static_cast<std::size_t>(done);
        // Parts written in full are skipped, and the first one left is advanced past what was
        // taken; this changes the caller's iovec array.
        for (; first < count && left >= parts[first].iov_len; ++first) left -= parts[first].iov_len;
        if (first < count) {
            // A write that makes no progress while data is left counts as a failure, so the loop
            // cannot spin forever.
            if (done == 0) return false;
            parts[first].iov_base = static_cast<std::uint8_t*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return true;
}

bool AviRiffWriter::WriteAt(std::int64_t offset, const void* data, std::int64_t bytes) const {
    iovec part{const_cast<void*>(data), static_cast<std::size_t>(bytes)};
    return WriteAt(offset, &part, 1);
}

bool AviRiffWriter::WriteZerosAt(std::int64_t offset, std::int64_t bytes) const {
    // Zero-filled gaps are written from this static 64 KiB block, one piece at a time.
    static constexpr std::uint8_t kZeros[65536] = {};
    while (bytes > 0) {
        const std::int64_t step = std::min<std::int64_t>(bytes, sizeof kZeros);
        if (!WriteAt(offset, kZeros, step)) return false;
        offset += step;
        bytes -= step;
    }
    return true;
}

bool AviRiffWriter::Finish() {
    if (_fd < 0) return false;
    Bytes index;
    const std::size_t idx1 = index.Begin(mmioFOURCC('i', 'd', 'x', '1'));
    for (const IndexEntry& e : _index) {
        index.U32(e.id);
        index.U32(e.flags);
        index.U32(e.offset);
        index.U32(e.size);
    }
    index.End(idx1);
    // The file ends right after the index, which starts where the last chunk ended.
    const std::int64_t file_end = _movi_end + static_cast<std::int64_t>(index.Data().size());

    // The header list, JUNK up to the reserved area's end, then the "movi" list's own header.
    Bytes head(BuildHeaderList());
    const std::size_t junk = head.Begin(mmioFOURCC('J', 'U', 'N', 'K'));
    // Resizing pads with zeros up to the end of the reserved area, and End then sets the JUNK size
    // to cover them.
    head.Data().resize(static_cast<std::size_t>(kHeaderArea));
    head.End(junk);
    head.U32(mmioFOURCC('L', 'I', 'S', 'T'));
    // The movi list's size runs from its "movi" fourcc to the last chunk.
    head.U32(static_cast<std::uint32_t>(_movi_end - (kHeaderArea + 8)));
    head.U32(mmioFOURCC('m', 'o', 'v', 'i'));
    // The RIFF size is the whole file minus its own id and size fields.
    head.Patch(4, static_cast<std::uint32_t>(file_end - 8));

    // The index is written before the headers, and the header write is tried even if the index
    // write failed.
    bool ok = WriteAt(_movi_end, index.Data().data(), static_cast<std::int64_t>(index.Data().size()));
    ok = WriteAt(0, head.Data().data(), static_cast<std::int64_t>(head.Data().size())) && ok;
    // A failed write may have left bytes past the last complete chunk.
    ok = ::ftruncate(_fd, file_end) == 0 && ok;
    ok = ::close(_fd) == 0 && ok;
    // The descriptor is dropped whatever the outcome, so a second Finish returns false and the
    // destructor does not close it again.
    _fd = -1;
    return ok;
}

}  // namespace avifile
