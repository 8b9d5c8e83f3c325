/*
 * Radial blur post-process pass: four parameters are registered here and packed, in registration
 * order, into one vec4 uniform each time the pass is applied.
 */
#include "effects/postproc/radblur.h"

#include <GL/glew.h>

#include <glm/vec4.hpp>

#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

Radblur::Radblur() : PostProc("Radblur", "radblur", "radblur") {
    AddParameter("CntrX", 0.5f);
    AddParameter("CntrY", 0.5f);
    AddParameter("Step", 0.9f);
    AddParameter("Strength", 1.0f);
}

void Radblur::Apply(int /*width*/, int /*height*/, double /*beat*/) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    BindWithProjection();
    // Value(i) follows the AddParameter order, so reordering the constructor's calls changes which
    // component the shader sees.
    _shader->SetVec4("RadialBlurParams", glm::vec4(Value(0), Value(1), Value(2), Value(3)));
}

}  // namespace Effects
