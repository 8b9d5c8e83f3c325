#pragma once

#include <cstdint>

#include "util/data/data.h"

// Assets come as loose files from the working folder, after loading: requests neither step the
// loading screen (which needs the run settings and a window) nor get recorded for packing.
// The previous state comes back at the end.
class ScopedLooseAssets {
public:
    ScopedLooseAssets() : _mode(datafile_mode), _finished(datafile_init_finished) {
        datafile_mode = 0;
        datafile_init_finished = true;
    }
    ~ScopedLooseAssets() {
        datafile_mode = _mode;
        datafile_init_finished = _finished;
    }
    ScopedLooseAssets(const ScopedLooseAssets&) = delete;
    ScopedLooseAssets& operator=(const ScopedLooseAssets&) = delete;

private:
    int32_t _mode;
    bool _finished;
};
