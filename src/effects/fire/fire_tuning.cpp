#include "effects/fire/fire_tuning.h"

namespace Effects {

// Maps a fire mode to its flame shader constants. Modes 0 and 4 share one set, modes 1 to 3 each
// have their own, and any other mode gets no tuning.
std::optional<FireTuning> fire_tuning(int mode) {
    switch (mode) {
        case 0:
        case 4:
            return FireTuning{{0.0015f, 0.004f}, {0.0005f, 0.003f}, 3.0f, 1.05f};
        case 1:
            return FireTuning{{0.0015f, 0.0015f}, {0.0002f, 0.0025f}, 4.0f, 3.005f};
        case 2:
            return FireTuning{{0.0015f, 0.004f}, {0.0005f, 0.003f}, 4.0f, 1.05f};
        case 3:
            return FireTuning{{0.0015f, 0.004f}, {0.0002f, 0.0025f}, 4.0f, 3.05f};
        default:
            return std::nullopt;
    }
}

}  // namespace Effects
