/*
 * Chooses the decoder by content: data starting with an Ogg page marker goes to the Ogg decoder,
 * anything else to MPEG.
 */
#include "system/audio/decoder.h"

#include <cstring>

#include "system/audio/mp3_decoder.h"
#include "system/audio/ogg_decoder.h"

namespace audio {

std::unique_ptr<Decoder> OpenDecoder(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return nullptr;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return OggDecoder::Open(data, size);
    return Mp3Decoder::Open(data, size);
}

}  // namespace audio
