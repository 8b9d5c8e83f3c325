/*
 * Tiling post-process pass: seven parameters set the tile counts, an offset and a rotation about a
 * centre, and are sent as four uniforms when the pass is applied.
 */
#include "effects/postproc/subdiv.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Subdiv::Subdiv() : PostProc("Subdiv", "subdiv", "subdiv") {
    AddParameter("NX", 2.0f);
    AddParameter("NY", 2.0f);
    AddParameter("OffX", 0.0f);
    AddParameter("OffY", 0.0f);
    AddParameter("Rot", 0.0f);
    AddParameter("RotX", 0.5f);
    AddParameter("RotY", 0.5f);
}

void Subdiv::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    // Indices follow the AddParameter order: 0 and 1 are NX and NY, and 5 and 6 are the rotation
    // centre.
    _shader->SetVec2("N", Value(0), Value(1));
    _shader->SetVec2("Off", Value(2), Value(3));
    _shader->SetFloat("Rot", Value(4));
    _shader->SetVec2("RotOff", Value(5), Value(6));
}

}  // namespace Effects
