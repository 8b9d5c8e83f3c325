/*
 * Maps slope names to codes and evaluates the chosen curve; any other name or code ends the run.
 */
#include "util/music/modulators/slope.h"

#include <cmath>

#include "util/exit/exit.h"

int32_t SlopeFromName(const std::string& name) {
    if (name == "linear") return kSlopeLinear;
    if (name == "exp") return kSlopeExp;
    if (name == "exp_inv") return kSlopeExpInv;
    ExitMsgFmt(__FILE__, __LINE__, "Unrecognized slope type: {}", name);
}

float SlopeCurve(int32_t slope, float base, float linear_x, float exp_x, float exp_inv_one_minus_x) {
    switch (slope) {
        case kSlopeLinear:
            return linear_x;
        case kSlopeExp:
            // With base 250 and x = 0.5: (15.81 - 1) / 249 ≈ 0.059, well under the linear 0.5.
            return (std::pow(base, exp_x) - 1.0f) / (base - 1.0f);
        case kSlopeExpInv:
            return 1.0f - (std::pow(base, exp_inv_one_minus_x) - 1.0f) / (base - 1.0f);
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unrecognized slope type {}", slope);
    }
}
