#pragma once

#include <memory>

#include "system/audio/memory_source.h"

struct mpg123_handle_struct;

namespace audio {

struct Mp3HandleDelete {
    void operator()(mpg123_handle_struct* handle) const;
};
using Mp3Handle = std::unique_ptr<mpg123_handle_struct, Mp3HandleDelete>;

// A libmpg123 handle opened on the source (which must outlive it): quiet, gapless, float output
// only. Null when the library refuses.
Mp3Handle OpenMp3Handle(MemorySource* source);

}  // namespace audio
