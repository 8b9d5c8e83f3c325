#pragma once

#include <cstdint>
#include <string>

// The shapes of an envelope phase: each runs from c(0) = 0 to c(1) = 1 on a base b.
enum Slope : int32_t { kSlopeLinear = 0, kSlopeExp = 1, kSlopeExpInv = 2 };

// The code of a slope named in a production description: "linear", "exp" or "exp_inv".
int32_t SlopeFromName(const std::string& name);

// c(x) for the slope code: linear x; exp (b^x - 1) / (b - 1), which starts slowly;
// exp_inv 1 - (b^(1 - x) - 1) / (b - 1), which starts fast. Each phase forms x for the linear
// slope, the exponent x of exp and the exponent 1 - x of exp_inv in its own way (and rounding).
float SlopeCurve(int32_t slope, float base, float linear_x, float exp_x, float exp_inv_one_minus_x);
