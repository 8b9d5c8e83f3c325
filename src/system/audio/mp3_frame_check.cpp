#include "system/audio/mp3_frame_check.h"

#include <mpg123.h>

#include <algorithm>
#include <map>

#include "system/audio/memory_source.h"
#include "system/audio/mp3_handle.h"

namespace audio {

namespace {

constexpr unsigned long kSyncBits = 0xFFE00000;
// What no frame of one stream changes: MPEG version, layer and sample rate.
constexpr unsigned long kFormatBits = 0x001E0C00;
// A cleared frame can uncover a stray header the decoder then finds inside it; each pass clears
// what the last one uncovered. A file that still has some after this many keeps them.
constexpr int kMaxPasses = 16;

struct Frame {
    uint64_t start;
    unsigned long format;
};

struct Walk {
    bool gaps = false;
    std::vector<Frame> frames;
};

// Every frame the decoder would take, as it reads a file it found damaged: resyncing without a limit.
Walk WalkFrames(const uint8_t* data, size_t size) {
    Walk walk;
    MemorySource source(data, size);
    const Mp3Handle handle = OpenMp3Handle(&source);
    if (!handle || mpg123_param(handle.get(), MPG123_RESYNC_LIMIT, -1, 0) != MPG123_OK) return walk;
    uint64_t next = 0;
    for (;;) {
        const int result = mpg123_framebyframe_next(handle.get());
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
        unsigned long header = 0;
        unsigned char* body = nullptr;
        size_t body_bytes = 0;
        if (mpg123_framedata(handle.get(), &header, &body, &body_bytes) != MPG123_OK) break;
        const auto start = static_cast<uint64_t>(mpg123_framepos(handle.get()));
        if (!walk.frames.empty() && start != next) walk.gaps = true;
        next = start + 4 + body_bytes;
        walk.frames.push_back({start, header & kFormatBits});
    }
    return walk;
}

// The stream's format is that of most of its frames: damage can hit the first one too.
unsigned long StreamFormat(const std::vector<Frame>& frames) {
    std::map<unsigned long, size_t> counts;
    for (const Frame& frame : frames) ++counts[frame.format];
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
}

// Clears the sync byte of every header of another format from start on, up to the next header of
// the stream's format; returns where it stopped.
size_t ClearStrayHeaders(std::vector<uint8_t>& bytes, size_t start, unsigned long format) {
    size_t i = start;
    for (; i + 2 < bytes.size(); ++i) {
        const unsigned long header = (static_cast<unsigned long>(bytes[i]) << 24) |
                                     (static_cast<unsigned long>(bytes[i + 1]) << 16) |
                                     (static_cast<unsigned long>(bytes[i + 2]) << 8);
        if ((header & kSyncBits) != kSyncBits) continue;
        if ((header & kFormatBits) == format) break;
        bytes[i] = 0;
    }
    return i;
}

}  // namespace

Mp3FrameCheck CheckMp3Frames(const uint8_t* data, size_t size) {
    Mp3FrameCheck check;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const Walk walk = WalkFrames(check.cleaned.empty() ? data : check.cleaned.data(), size);
        if (walk.frames.empty()) break;
        check.damaged = check.damaged || walk.gaps;
        const unsigned long format = StreamFormat(walk.frames);
        bool stray = false;
        size_t cleared_to = 0;
        for (const Frame& frame : walk.frames) {
            // A frame before cleared_to lost its sync byte with the one before it.
            if (frame.format == format || frame.start < cleared_to) continue;
            if (check.cleaned.empty()) check.cleaned.assign(data, data + size);
            cleared_to = ClearStrayHeaders(check.cleaned, static_cast<size_t>(frame.start), format);
            stray = true;
        }
        if (!stray) break;
        check.damaged = true;
    }
    return check;
}

}  // namespace audio
