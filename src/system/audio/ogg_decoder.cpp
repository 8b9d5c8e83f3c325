#include "system/audio/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace audio {

namespace {

size_t ReadSource(void* out, size_t size, size_t count, void* source) {
    if (size == 0) return 0;
    return static_cast<MemorySource*>(source)->Read(out, size * count) / size;
}

int SeekSource(void* source, ogg_int64_t offset, int whence) {
    return static_cast<MemorySource*>(source)->Seek(offset, whence) < 0 ? -1 : 0;
}

long TellSource(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->Tell()); }

// Whether any byte of the file lies outside an intact page (noise between pages, a page whose
// checksum fails, a cut page at the end) or the last page does not end the stream (a file cut
// between two pages). The decoder passes over these without a word, and a damaged end only shows
// as a shorter length.
bool IsDamaged(const uint8_t* data, size_t size) {
    constexpr size_t kChunk = 65536;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_page page;
    bool stray = false;
    bool ended = false;
    for (size_t offset = 0; offset < size && !stray;) {
        const size_t chunk = std::min(kChunk, size - offset);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(chunk));
        if (buffer == nullptr) break;
        std::memcpy(buffer, data + offset, chunk);
        ogg_sync_wrote(&sync, static_cast<long>(chunk));
        offset += chunk;
        long seek = 0;
        while (!stray && (seek = ogg_sync_pageseek(&sync, &page)) != 0) {
            stray = seek < 0;
            if (seek > 0) ended = ogg_page_eos(&page) != 0;
        }
    }
    stray = stray || sync.fill > sync.returned;
    ogg_sync_clear(&sync);
    return stray || !ended;
}

}  // namespace

OggDecoder::OggDecoder(const uint8_t* data, size_t size)
    : _source(data, size), _file(std::make_unique<OggVorbis_File>()) {}

std::unique_ptr<Decoder> OggDecoder::Open(const uint8_t* data, size_t size) {
    std::unique_ptr<OggDecoder> decoder(new OggDecoder(data, size));
    const ov_callbacks callbacks{ReadSource, SeekSource, nullptr, TellSource};
    if (ov_open_callbacks(&decoder->_source, decoder->_file.get(), nullptr, 0, callbacks) != 0) return nullptr;
    decoder->_open = true;

    const vorbis_info* info = ov_info(decoder->_file.get(), -1);
    const ogg_int64_t length = ov_pcm_total(decoder->_file.get(), -1);
    if (info == nullptr || info->rate <= 0 || info->channels < 1 || info->channels > 2 || length <= 0) {
        return nullptr;
    }
    // Chained streams must keep one format for positions to stay byte-exact.
    for (int link = 0; link < ov_streams(decoder->_file.get()); ++link) {
        const vorbis_info* link_info = ov_info(decoder->_file.get(), link);
        if (link_info == nullptr || link_info->rate != info->rate || link_info->channels != info->channels) {
            return nullptr;
        }
    }
    decoder->_rate = static_cast<uint32_t>(info->rate);
    decoder->_channels = static_cast<uint32_t>(info->channels);
    decoder->_length = static_cast<uint64_t>(length);
    decoder->_damaged = IsDamaged(data, size);
    return decoder;
}

OggDecoder::~OggDecoder() {
    if (_open) ov_clear(_file.get());
}

bool OggDecoder::Seek(uint64_t frame) {
    if (frame > _length) return false;
    return ov_pcm_seek(_file.get(), static_cast<ogg_int64_t>(frame)) == 0;
}

int64_t OggDecoder::Read(float* out, size_t frames) {
    size_t filled = 0;
    int holes = 0;
    while (filled < frames) {
        float** pcm = nullptr;
        int link = 0;
        const long want = static_cast<long>(std::min<size_t>(frames - filled, 4096));
        const long got = ov_read_float(_file.get(), &pcm, static_cast<int>(want), &link);
        // A damaged file can report a hole at every page; give up after a few in a row.
        if (got == OV_HOLE) _damaged = true;
        if (got == OV_HOLE && ++holes <= 8) continue;
        if (got < 0) return filled == 0 ? -1 : static_cast<int64_t>(filled);
        if (got == 0) break;
        holes = 0;
        for (long i = 0; i < got; ++i) {
            for (uint32_t c = 0; c < _channels; ++c) {
                out[(filled + static_cast<size_t>(i)) * _channels + c] = pcm[c][i];
            }
        }
        filled += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(filled);
}

}  // namespace audio
