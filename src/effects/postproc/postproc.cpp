/*
 * Shared base of the post-processing passes. The constructor loads the pass program from its
 * folder, and AddParameter grows the name and value lists together. SetParameter writes a value by
 * index, and BindWithProjection readies the program before a pass sets its uniforms.
 */
#include "effects/postproc/postproc.h"

#include "util/exit/exit.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

PostProc::PostProc(std::string name, const std::string& folder, const std::string& file_stem)
    : _name(std::move(name)),
      _shader(std::make_unique<ShaderProgram>("data/effects/postproc/" + folder + "/" + file_stem + ".vert",
                                              "data/effects/postproc/" + folder + "/" + file_stem + ".frag")) {}

PostProc::~PostProc() = default;

void PostProc::Setup(int /*width*/, int /*height*/, double /*beat*/, FBO& /*source*/) {}

void PostProc::SetParameter(int index, float value) {
    // Index 0 is the first parameter added, so Blur's Iterations, for example, is index 1.
    if (index < 0 || static_cast<size_t>(index) >= _values.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "WARNING: Param index {} for effect {} is out of bounds", index, _name);
    }
    _values[static_cast<size_t>(index)] = value;
}

void PostProc::AddParameter(const std::string& short_name, float default_value) {
    // Each short name is prefixed with the pass name, so Blur's Scale becomes BlurScale. This
    // keeps Kaleidoscope and K2 on separate tracks even though their short names are the same.
    _parameter_names.push_back(_name + short_name);
    _values.push_back(default_value);
}

void PostProc::BindWithProjection() {
    // Computed once on the first call and then shared by all passes.
    static const glm::mat4 projection = unit_square_projection();
    _shader->Bind();
    _shader->SetMat4("ProjectionMatrix", projection);
}

}  // namespace Effects
