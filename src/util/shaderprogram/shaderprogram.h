#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "util/shaderprogram/shaderconstructor.h"

enum class ShaderOrigin : int32_t { Files = 0, Constructor = 1, Unset = 2 };
enum class ShaderType : int32_t { VertFrag = 0, Compute = 1, Unset = 2 };

class ShaderProgram;

// Every live program in construction order. Never destroyed: programs held in statics leave it
// while the process ends, in whatever order the exit handlers run.
extern std::vector<ShaderProgram*>& shaderprogram_registry;
// When on, a uniform lookup that misses forms a diagnostic; the 3D renderer switches it.
extern bool shaderprogram_report_missing_uniforms;

// A linked OpenGL program, built completely by its constructor: an object that exists holds a
// linked program. A failed build ends the run with the driver's log; a source that cannot be read
// throws before any OpenGL object is made.
class ShaderProgram {
public:
    explicit ShaderProgram(const std::string& compute_file);
    ShaderProgram(const std::string& vertex_file, const std::string& fragment_file);
    // The folder is put in front of both names as it stands; it ends with its own slash.
    ShaderProgram(const std::string& folder, const std::string& vertex_file, const std::string& fragment_file);
    explicit ShaderProgram(std::shared_ptr<ShaderConstructor> constructor);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Bind();
    // -1 when the program has no active uniform of that name. Asks the driver every time.
    int32_t GetUniformLocation(const std::string& name);

    // These act on the current program and do nothing for a missing uniform.
    void SetInt(const std::string& name, int32_t value);
    void SetFloat(const std::string& name, float value);
    void SetVec2(const std::string& name, float x, float y);
    void SetFloat3(const std::string& name, float x, float y, float z);
    void SetVec3(const std::string& name, const glm::vec3& value);
    void SetVec4(const std::string& name, const glm::vec4& value);
    void SetMat4(const std::string& name, const glm::mat4& value);

    const std::string& GetName() const { return _name; }
    int32_t GetSlot() const { return _slot; }
    uint32_t GetProgramId() const { return _program_id; }
    bool IsBound() const { return _bound; }
    ShaderOrigin GetOrigin() const { return _origin; }
    ShaderType GetType() const { return _type; }
    const std::string& GetComputeSource() const { return _compute_source; }
    const std::string& GetVertexSource() const { return _vertex_source; }
    const std::string& GetFragmentSource() const { return _fragment_source; }
    const std::string& GetComputeFile() const { return _compute_file; }
    const std::string& GetVertexFile() const { return _vertex_file; }
    const std::string& GetFragmentFile() const { return _fragment_file; }
    const std::set<std::string>& GetUniformNamesAsked() const { return _uniform_names; }

private:
    void Build();
    void BuildCompute();
    void BuildVertFrag();
    void CompileAndLinkCompute(const std::string& source);
    void CompileAndLinkVertFrag(const std::string& vertex_source, const std::string& fragment_source);
    void CompileStage(uint32_t stage, const std::string& label, const std::string& source);
    uint32_t LinkCompute(uint32_t compute_stage);
    uint32_t LinkVertFrag(uint32_t vertex_stage, uint32_t fragment_stage);
    void Register();

    std::shared_ptr<ShaderConstructor> _constructor;
    std::string _name = "Uninitialized";
    int32_t _slot = -1;
    std::string _compute_source;
    std::string _compute_file;
    std::string _vertex_source;
    std::string _fragment_source;
    std::string _vertex_file;
    std::string _fragment_file;
    uint32_t _program_id = 0xFFFFFFFF;
    bool _bound = false;
    ShaderOrigin _origin = ShaderOrigin::Unset;
    ShaderType _type = ShaderType::Unset;
    std::set<std::string> _uniform_names;
};

// The text of a shader file after token substitution. A name that does not exist as it stands is
// looked up under "data/common/shaders/".
std::string read_shader_source(const std::string& name);
// The source with each complete line numbered "{:4}: ", for the verbose listings.
std::string number_source_lines(const std::string& source);
// Verbose report the 3D renderer makes when one of its generated shaders fails to set up.
void log_shader_sources(const std::string& message);
