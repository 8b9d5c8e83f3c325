/*
 * Sends the Alpha and Time tracks straight to the shader. Time comes from its own track, not from
 * the beat Apply is given.
 */
#include "effects/postproc/noise.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Noise::Noise() : PostProc("Noise", "noise", "noise") {
    AddParameter("Alpha", 0.5f);
    AddParameter("Time", 0.0f);
}

void Noise::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    _shader->SetFloat("Alpha", Value(0));
    _shader->SetFloat("Time", Value(1));
}

}  // namespace Effects
