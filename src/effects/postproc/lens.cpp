/*
 * Builds the lens flare pass. Its eleven tracks are added in the order the LensParameter enum
 * lists and sent as the flare shader's uniforms, with the first three converted from HSL into the
 * sun's RGB colour.
 */
#include "effects/postproc/lens.h"

#include <glm/vec3.hpp>

#include "util/camera/hsl_to_rgb.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

namespace {

// Each enumerator's value is the index AddParameter gives its track, so the constructor's order
// must match this list. Inserting a name here without the same insertion there shifts every later
// read.
enum LensParameter : size_t { H, S, L, X, Y, Intensity, SunSize, FlareStr, AnIntensity, AnStretch, AnBright };

}  // namespace

Lens::Lens() : PostProc("Lens", "lens", "lens") {
    AddParameter("H", 0.89f);
    AddParameter("S", 0.29f);
    AddParameter("L", 0.8f);
    AddParameter("X", 0.25f);
    AddParameter("Y", 0.25f);
    AddParameter("Intensity", 1.0f);
    AddParameter("SunSize", 1.0f);
    AddParameter("FlareStr", 1.0f);
    AddParameter("AnIntensity", 1.0f);
    AddParameter("AnStretch", 1.0f);
    AddParameter("AnBright", 1.0f);
}

void Lens::Apply(int width, int height, double /*beat*/) {
    BindWithProjection();
    // H, S and L are read as one HSL triple and only the converted RGB colour reaches the shader.
    _shader->SetVec3("u_SunColor", hsl_to_rgb(glm::vec3(Value(H), Value(S), Value(L))));
    _shader->SetVec2("u_SunPos", Value(X), Value(Y));
    _shader->SetFloat("u_Intensity", Value(Intensity));
    _shader->SetFloat("u_SunSize", Value(SunSize));
    _shader->SetFloat("u_FlareStrength", Value(FlareStr));
    _shader->SetFloat("u_AnFlareIntensity", Value(AnIntensity));
    _shader->SetFloat("u_AnFlareStretch", Value(AnStretch));
    _shader->SetFloat("u_AnFlareBrightness", Value(AnBright));
    // The aspect ratio is width over height; for example, 1920 x 1080 gives about 1.78.
    _shader->SetFloat("u_Aspect", static_cast<float>(width) / static_cast<float>(height));
}

}  // namespace Effects
