/*
 * Worn-tape post-process pass: three parameters are registered and sent as float uniforms on each
 * apply.
 */
#include "effects/postproc/vhs.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

VHS::VHS() : PostProc("VHS", "vhs", "vhs") {
    AddParameter("Alpha", 0.5f);
    AddParameter("Time", 0.0f);
    AddParameter("BandOn", 0.0f);
}

void VHS::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    _shader->SetFloat("Alpha", Value(0));
    // The shader's time comes from the Time parameter, not from the beat argument, which is
    // ignored.
    _shader->SetFloat("iTime", Value(1));
    _shader->SetFloat("BandOn", Value(2));
}

}  // namespace Effects
