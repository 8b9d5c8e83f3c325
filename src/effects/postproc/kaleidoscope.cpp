/*
 * Sends the Rotation and Divisions tracks to the kaleidoscope shader. The protected constructor
 * lets K2 reuse the same shader under its own name, so its tracks become K2Rotation and
 * K2Divisions.
 */
#include "effects/postproc/kaleidoscope.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Kaleidoscope::Kaleidoscope() : Kaleidoscope("Kaleidoscope") {}

Kaleidoscope::Kaleidoscope(std::string name) : PostProc(std::move(name), "kaleidoscope", "kaleidoscope") {
    AddParameter("Rotation", 0.0f);
    AddParameter("Divisions", 7.0f);
}

void Kaleidoscope::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    _shader->SetFloat("Rotation", Value(0));
    _shader->SetFloat("Divisions", Value(1));
}

K2::K2() : Kaleidoscope("K2") {}

}  // namespace Effects
