/*
 * Finds the Xing or Info tag in the first MPEG layer III frame after any leading ID3v2 tags and
 * reads its frame and byte counts; fields stay empty when a header, marker or count lies beyond
 * the data.
 */
#include "system/audio/mpeg_info_tag.h"

#include <cstring>

namespace audio {

namespace {

constexpr size_t kId3HeaderBytes = 10;
constexpr uint8_t kId3FooterFlag = 0x10;
constexpr uint32_t kFramesFlag = 0x1;
constexpr uint32_t kBytesFlag = 0x2;

uint32_t BigEndianWord(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Offset of the first byte after the ID3v2 tags at the start, or size when one runs past the end.
size_t SkipId3Tags(const uint8_t* data, size_t size) {
    size_t offset = 0;
    while (size - offset >= kId3HeaderBytes && std::memcmp(data + offset, "ID3", 3) == 0) {
        const uint8_t* header = data + offset;
        // The size is stored in four 7-bit bytes.
        const size_t body = (size_t{header[6]} & 0x7F) << 21 | (size_t{header[7]} & 0x7F) << 14 |
                            (size_t{header[8]} & 0x7F) << 7 | (size_t{header[9]} & 0x7F);
        // Example: size bytes 00 00 02 01 give a body of 257, so the tag spans 267 bytes, or 277
        // with a footer.
        const size_t tag = kId3HeaderBytes + body + ((header[5] & kId3FooterFlag) != 0 ? kId3HeaderBytes : 0);
        if (tag > size - offset) return size;
        offset += tag;
    }
    return offset;
}

}  // namespace

MpegInfoTag ReadMpegInfoTag(const uint8_t* data, size_t size) {
    MpegInfoTag tag;
    const size_t frame = SkipId3Tags(data, size);
    // Needs the 4-byte frame header; size - frame cannot underflow, since SkipId3Tags returns at
    // most size.
    if (size - frame < 4) return tag;
    const uint8_t* header = data + frame;
    const bool sync = header[0] == 0xFF && (header[1] & 0xE0) == 0xE0;
    const unsigned version = (header[1] >> 3) & 0x3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5, 1: reserved
    const unsigned layer = (header[1] >> 1) & 0x3;    // 1: layer III
    if (!sync || version == 1 || layer != 1) return tag;
    const bool mono = (header[3] >> 6) == 0x3;
    const bool checksum = (header[1] & 0x1) == 0;
    const size_t side_info = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // The tag follows the header, the optional 2-byte checksum and the side information: for MPEG
    // 1 stereo without checksum that is 4 + 32 = 36 bytes into the frame.
    const size_t at = frame + 4 + (checksum ? 2 : 0) + side_info;

    if (at > size || size - at < 8) return tag;
    if (std::memcmp(data + at, "Xing", 4) != 0 && std::memcmp(data + at, "Info", 4) != 0) return tag;
    const uint32_t flags = BigEndianWord(data + at + 4);
    size_t field = at + 8;
    if ((flags & kFramesFlag) != 0) {
        if (size - field < 4) return tag;
        tag.frames = BigEndianWord(data + field);
        field += 4;
    }
    // A missing byte count leaves bytes empty but keeps the frame count already read.
    if ((flags & kBytesFlag) != 0 && size - field >= 4) tag.bytes = BigEndianWord(data + field);
    return tag;
}

}  // namespace audio
