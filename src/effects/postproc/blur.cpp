#include "effects/postproc/blur.h"

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Blur::Blur() : PostProc("Blur", "blur", "blur") {
    AddParameter("Scale", 2.5f);
    AddParameter("Iterations", 3.0f);
}

void Blur::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    BindWithProjection();
    // The track is in thousandths of the picture.
    _shader->SetFloat("Scale", Value(0) * 0.001f);
    _shader->SetFloat("Iterations", Value(1));
}

}  // namespace Effects
