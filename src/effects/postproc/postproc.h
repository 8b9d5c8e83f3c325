#pragma once

#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

class FBO;
class ShaderProgram;

namespace Effects {

// A full-screen pass that turns one picture into another. The pass binds its program and sets its
// uniforms; the scene manager then draws the source picture (on texture unit 0) through it. Every
// parameter has a sync track "pp" + name + short name, the pass itself a switch track "pp" + name.
class PostProc {
public:
    virtual ~PostProc();
    PostProc(const PostProc&) = delete;
    PostProc& operator=(const PostProc&) = delete;

    // Called every frame before Apply with the picture the pass reads; nothing to do by default.
    virtual void Setup(int width, int height, double beat, FBO& source);
    virtual void Apply(int width, int height, double beat) = 0;

    // An index outside the parameters ends the run.
    void SetParameter(int index, float value);

    const std::string& GetName() const { return _name; }
    const std::vector<float>& GetValues() const { return _values; }
    const std::vector<std::string>& GetParameterNames() const { return _parameter_names; }
    ShaderProgram& GetShader() { return *_shader; }

protected:
    // Builds the program from the pass's two files under "data/effects/postproc/<folder>/".
    PostProc(std::string name, const std::string& folder, const std::string& file_stem);

    // Appends name + short_name with its default; the uniforms read parameters in this order.
    void AddParameter(const std::string& short_name, float default_value);
    // Binds the program and sends the unit-square projection.
    void BindWithProjection();
    float Value(size_t index) const { return _values[index]; }

    std::string _name;
    std::vector<float> _values;
    std::vector<std::string> _parameter_names;
    std::unique_ptr<ShaderProgram> _shader;
};

}  // namespace Effects
