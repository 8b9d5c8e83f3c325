#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "system/os_linux/handles.h"

// The AVI-file service: AVI 1.0 files (RIFF) with video and audio streams, written by our own RIFF
// writer. Video is stored as uncompressed DIB frames; the only "compressor" is the uncompressed one.
namespace avifile {

static_assert(std::endian::native == std::endian::little, "format records are stored as laid out in memory");

using FOURCC = std::uint32_t;
using HRESULT = long;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<unsigned char>(a)) |
           static_cast<FOURCC>(static_cast<unsigned char>(b)) << 8 |
           static_cast<FOURCC>(static_cast<unsigned char>(c)) << 16 |
           static_cast<FOURCC>(static_cast<unsigned char>(d)) << 24;
}

inline constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
inline constexpr FOURCC streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');
// Handler of uncompressed frames.
inline constexpr FOURCC fccDIB = mmioFOURCC('D', 'I', 'B', ' ');

inline constexpr HRESULT AVIERR_OK = 0;
inline constexpr HRESULT AVIERR_BADPARAM = -1;
inline constexpr HRESULT AVIERR_BADFLAGS = -2;
inline constexpr HRESULT AVIERR_BADFORMAT = -3;
inline constexpr HRESULT AVIERR_UNSUPPORTED = -4;
inline constexpr HRESULT AVIERR_NOCOMPRESSOR = -5;
inline constexpr HRESULT AVIERR_FILEOPEN = -6;
inline constexpr HRESULT AVIERR_FILEWRITE = -7;
// The write would take the file past what an AVI 1.0 file can address; nothing was written.
inline constexpr HRESULT AVIERR_FILEFULL = -8;
inline constexpr HRESULT AVIERR_NOTINITIALIZED = -9;

inline constexpr unsigned OF_WRITE = 0x0001;
inline constexpr unsigned OF_CREATE = 0x1000;

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// AVI 1.0 keeps sizes and index offsets in 32 bits, and common readers take them as signed.
inline constexpr std::int64_t kMaxFileBytes = 0x7FFFFFFF;

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: bottom row first
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct WAVEFORMATEX {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(WAVEFORMATEX) == 18);

// Bytes of one row of a DIB: rows are padded to a multiple of 4 bytes.
constexpr std::int64_t DibRowBytes(std::int64_t width, int bits_per_pixel) {
    return (width * bits_per_pixel + 31) / 32 * 4;
}

struct AVISTREAMINFO {
    FOURCC fccType = 0;
    FOURCC fccHandler = 0;
    std::uint32_t dwScale = 0;
    std::uint32_t dwRate = 0;  // samples per second = dwRate / dwScale
    std::uint32_t dwSuggestedBufferSize = 0;
    std::uint32_t dwSampleSize = 0;  // 0: one chunk per sample (video)
    os::RECT rcFrame;
    std::string szName;
};

struct AVICOMPRESSOPTIONS {
    FOURCC fccType = 0;
    FOURCC fccHandler = 0;
    std::uint32_t dwKeyFrameEvery = 0;
    std::uint32_t dwQuality = 0;
};

struct AviFile;
struct AviStream;
using PAVIFILE = AviFile*;
using PAVISTREAM = AviStream*;

// Every use of the service lies between an AVIFileInit and its AVIFileExit.
void AVIFileInit();
void AVIFileExit();

// Creates (or truncates) the file; mode must be OF_WRITE | OF_CREATE.
HRESULT AVIFileOpen(PAVIFILE* file, const std::string& name, unsigned mode);
// Streams are numbered in the order they are created: "00dc", "01wb", ...
HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO& info);
// Asks for the compressor of each stream. TRUE (true) when the user confirmed.
bool AVISaveOptions(os::HWND owner, unsigned flags, int stream_count, PAVISTREAM* streams,
                    AVICOMPRESSOPTIONS** options);
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS& options);
// Video: a BITMAPINFOHEADER; audio: a WAVEFORMATEX. Only at position 0, before the first sample.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, std::int32_t position, const void* format, std::int32_t size);
// Appends samples at position start; a start past the stream's end is first filled with empty
// frames (video) or silence (audio), so the stream keeps its timing.
HRESULT AVIStreamWrite(PAVISTREAM stream, std::int32_t start, std::int32_t samples, const void* buffer,
                       std::int64_t bytes, unsigned flags, std::int32_t* samples_written,
                       std::int64_t* bytes_written);
// Reference counts; the file is completed (headers, index) and closed when its last reference goes.
unsigned AVIStreamRelease(PAVISTREAM stream);
unsigned AVIFileRelease(PAVIFILE file);

// The compression-options dialog. The default answers with uncompressed frames; tests install
// a handler (answering Cancel, say). An empty handler restores the default.
using SaveOptionsHandler = std::function<bool(AVICOMPRESSOPTIONS& options)>;
void SetSaveOptionsHandler(SaveOptionsHandler handler);

// Lowers the largest file size for files opened from now on (tests); 0 restores kMaxFileBytes.
void SetMaxFileBytes(std::int64_t bytes);

}  // namespace avifile
