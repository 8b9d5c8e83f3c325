#include "effects/postproc/dither.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Dither::Dither() : PostProc("Dither", "dither", "dither") { AddParameter("Factor", 0.5f); }

float dither_block_scale(float factor) {
    const float k = 1.0f - 0.85f * factor;
    // Cubed in double precision, as the grid size has always been computed.
    return static_cast<float>(static_cast<double>(k) * k * k);
}

void Dither::Apply(int width, int height, double /*beat*/) {
    BindWithProjection();
    const float k = dither_block_scale(Value(0));
    _shader->SetVec2("blocks", static_cast<float>(width) * k, static_cast<float>(height) * k);
}

}  // namespace Effects
