/*
 * Compiles and links OpenGL programs, either a compute stage or a vertex+fragment pair, from
 * shader files or from a ShaderConstructor, and keeps every live program in a global registry.
 * Each constructor records its inputs, origin and type, then calls Build, which dispatches by type
 * to BuildCompute or BuildVertFrag; these read or generate the sources and pass them to the
 * CompileAndLink functions, which compile each stage with CompileStage, link through the Link
 * functions and delete the stage objects. The constructor sets the name and registers only after
 * Build returns, so a build that throws leaves nothing in the registry. Uniform setters look the
 * location up by name on every call and write to whichever program is current.
 */
#include "util/shaderprogram/shaderprogram.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include "system/os_linux/gl_context.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/shaderprogram/vertex_attrib.h"

// Bound by reference to a heap object that is never deleted, so no exit-time destructor runs for
// the vector itself while static programs are still erasing themselves from it.
std::vector<ShaderProgram*>& shaderprogram_registry = *new std::vector<ShaderProgram*>;
bool shaderprogram_report_missing_uniforms = false;

namespace {

// A driver log cut at its first NUL; empty when the driver wrote nothing.
template <typename GetLog>
std::string ReadInfoLog(GLint length, GetLog get_log) {
    // The reported length counts the terminating NUL, so 0 and 1 both mean no text; a log "ok"
    // reports 3.
    if (length <= 1) return "";
    std::vector<char> buffer(static_cast<size_t>(length), '\0');
    get_log(length, buffer.data());
    // strnlen stops at the first NUL or at the buffer's end, whichever comes first.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string ShaderLog(GLuint object) {
    GLint length = 0;
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    return ReadInfoLog(length, [object](GLint size, char* out) { glGetShaderInfoLog(object, size, nullptr, out); });
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    return ReadInfoLog(length, [program](GLint size, char* out) { glGetProgramInfoLog(program, size, nullptr, out); });
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& compute_file) {
    if (compute_file.empty()) ExitMsg(__FILE__, __LINE__, "Need to specify compute shader filename!");
    // The file, origin and type must be set before Build, which reads all three.
    _compute_file = compute_file;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::Compute;
    Build();
    // The name and registry slot come only after a successful build.
    _name = compute_file;
    Register();
}

ShaderProgram::ShaderProgram(const std::string& vertex_file, const std::string& fragment_file) {
    if (vertex_file.empty() || fragment_file.empty()) ExitMsg(__FILE__, __LINE__, "Need to specify shader filenames!");
    _vertex_file = vertex_file;
    _fragment_file = fragment_file;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::VertFrag;
    Build();
    _name = vertex_file + " / " + fragment_file;
    Register();
}

ShaderProgram::ShaderProgram(const std::string& folder, const std::string& vertex_file,
                             const std::string& fragment_file) {
    if (vertex_file.empty() || fragment_file.empty()) ExitMsg(__FILE__, __LINE__, "Need to specify shader filenames!");
    // Plain concatenation: folder "shaders/" and "a.vert" give "shaders/a.vert"; the stored name
    // keeps the names without the folder.
    _vertex_file = folder + vertex_file;
    _fragment_file = folder + fragment_file;
    _origin = ShaderOrigin::Files;
    _type = ShaderType::VertFrag;
    Build();
    _name = vertex_file + " / " + fragment_file;
    Register();
}

ShaderProgram::ShaderProgram(std::shared_ptr<ShaderConstructor> constructor) {
    if (!constructor) ExitMsg(__FILE__, __LINE__, "Need to specify Shader Constructor!");
    // This program keeps the constructor alive and asks it for its sources during Build.
    _constructor = std::move(constructor);
    _origin = ShaderOrigin::Constructor;
    _type = ShaderType::VertFrag;
    Build();
    _name = _constructor->GetName();
    Register();
}

ShaderProgram::~ShaderProgram() {
    // std::erase removes every entry equal to this; the other programs keep the slot numbers they
    // were given.
    std::erase(shaderprogram_registry, this);
    // Programs held in function-level statics go at process exit, possibly after the context.
    if (os::IsGLContextCurrent()) glDeleteProgram(_program_id);
}

void ShaderProgram::Register() {
    shaderprogram_registry.push_back(this);
    // The slot is the registry size after the push, so it counts from 1: the first program gets
    // slot 1.
    _slot = static_cast<int32_t>(shaderprogram_registry.size());
}

void ShaderProgram::Bind() {
    glUseProgram(_program_id);
    _bound = true;
}

int32_t ShaderProgram::GetUniformLocation(const std::string& name) {
    // Every name asked for is recorded, found or not; the set keeps one copy of each.
    _uniform_names.insert(name);
    const GLint location = glGetUniformLocation(_program_id, name.c_str());
    // A missing uniform gives -1; with reporting on, the message reads
    // "GetUniformLocation-<program id>-<name>".
    if (location == -1 && shaderprogram_report_missing_uniforms) {
        LogVerbose("{}", "GetUniformLocation-" + std::to_string(_program_id) + "-" + name);
    }
    return location;
}

void ShaderProgram::SetInt(const std::string& name, int32_t value) {
    const int32_t location = GetUniformLocation(name);
    // Negative locations are skipped, so a name absent from the program, or dropped by the
    // compiler as unused, changes nothing.
    if (location >= 0) glUniform1i(location, value);
}

void ShaderProgram::SetFloat(const std::string& name, float value) {
    const int32_t location = GetUniformLocation(name);
    if (location >= 0) glUniform1f(location, value);
}

void ShaderProgram::SetVec2(const std::string& name, float x, float y) {
    const int32_t location = GetUniformLocation(name);
    if (location >= 0) glUniform2f(location, x, y);
}

void ShaderProgram::SetFloat3(const std::string& name, float x, float y, float z) {
    const int32_t location = GetUniformLocation(name);
    if (location >= 0) glUniform3f(location, x, y, z);
}

void ShaderProgram::SetVec3(const std::string& name, const glm::vec3& value) {
    const int32_t location = GetUniformLocation(name);
    if (location >= 0) glUniform3f(location, value.x, value.y, value.z);
}

void ShaderProgram::SetVec4(const std::string& name, const glm::vec4& value) {
    const int32_t location = GetUniformLocation(name);
    if (location >= 0) glUniform4f(location, value.x, value.y, value.z, value.w);
}

void ShaderProgram::SetMat4(const std::string& name, const glm::mat4& value) {
    const int32_t location = GetUniformLocation(name);
    // One matrix, not transposed: glm stores columns in order, which is the layout OpenGL expects.
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Build() {
    switch (_type) {
        case ShaderType::VertFrag:
            BuildVertFrag();
            return;
        case ShaderType::Compute:
            BuildCompute();
            return;
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unsupported shader type {}", static_cast<int32_t>(_type));
    }
}

void ShaderProgram::BuildCompute() {
    // The old source is copied so that a throw, such as from an unreadable file, leaves the
    // previous text in place before it propagates.
    const std::string kept_compute = _compute_source;
    try {
        switch (_origin) {
            case ShaderOrigin::Files:
                _compute_source = read_shader_source(_compute_file);
                LogVerbose("  Compiling and linking GLSL compute file: {}", _compute_file);
                CompileAndLinkCompute(_compute_source);
                break;
            case ShaderOrigin::Constructor:
                ExitMsg(__FILE__, __LINE__, "ShaderConstructor not supported for compute shaders yet");
            default:
                ExitMsg(__FILE__, __LINE__, "Unsupported shader origin!");
        }
    } catch (...) {
        _compute_source = kept_compute;
        throw;
    }
}

void ShaderProgram::BuildVertFrag() {
    const std::string kept_vertex = _vertex_source;
    const std::string kept_fragment = _fragment_source;
    try {
        switch (_origin) {
            case ShaderOrigin::Files:
                _vertex_source = read_shader_source(_vertex_file);
                _fragment_source = read_shader_source(_fragment_file);
                LogVerbose("  Compiling and linking GLSL files: {}, {}", _vertex_file, _fragment_file);
                break;
            case ShaderOrigin::Constructor:
                LogVerbose("  Compiling and linking constructor GLSL: {}", _constructor->GetName());
                // Constructor sources keep their tokens, so they are substituted here; file
                // sources were already substituted by read_shader_source.
                _vertex_source = substitute_vertex_attribs(_constructor->GetSource(VertexGlobals));
                _fragment_source = substitute_vertex_attribs(_constructor->GetSource(FragmentGlobals));
                break;
            default:
                ExitMsg(__FILE__, __LINE__, "Unsupported shader origin!");
        }
        // Both stages are read or generated before either is compiled, so a read failure creates
        // no OpenGL objects.
        CompileAndLinkVertFrag(_vertex_source, _fragment_source);
    } catch (...) {
        _vertex_source = kept_vertex;
        _fragment_source = kept_fragment;
        throw;
    }
}

void ShaderProgram::CompileAndLinkCompute(const std::string& source) {
    const GLuint compute = glCreateShader(GL_COMPUTE_SHADER);
    const char* text = source.c_str();
    glShaderSource(compute, 1, &text, nullptr);
    CompileStage(compute, _compute_file, source);
    _program_id = LinkCompute(compute);
    // Once linked, the program no longer needs the stage; detaching lets the delete free the
    // shader object now instead of when the program goes.
    glDetachShader(_program_id, compute);
    glDeleteShader(compute);
}

void ShaderProgram::CompileAndLinkVertFrag(const std::string& vertex_source, const std::string& fragment_source) {
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const char* vertex_text = vertex_source.c_str();
    const char* fragment_text = fragment_source.c_str();
    glShaderSource(vertex, 1, &vertex_text, nullptr);
    glShaderSource(fragment, 1, &fragment_text, nullptr);
    CompileStage(vertex, _vertex_file, vertex_source);
    CompileStage(fragment, _fragment_file, fragment_source);
    _program_id = LinkVertFrag(vertex, fragment);
    glDetachShader(_program_id, vertex);
    glDetachShader(_program_id, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

// The compile status decides, not the log: drivers may fail with an empty log or succeed with one.
void ShaderProgram::CompileStage(uint32_t stage, const std::string& label, const std::string& source) {
    glCompileShader(stage);
    // The log is read before the status so that it can go into both the failure message and the
    // warning listing.
    const std::string log = ShaderLog(stage);
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        LogVerbose("Shader compilation failed ({}), log:\n{}--- Shader source:\n{}", label, log,
                   number_source_lines(source));
        // The numbered source went to the verbose log just above; the exit message carries only
        // the label and the driver's log.
        ExitMsgFmt(__FILE__, __LINE__, "Shader compilation failed ({}), log:\n{}", label, log);
    }
    // A compile that succeeds with warnings lists the log and the numbered source.
    if (log.empty()) return;
    LogVerbose("[{}] {}]\n", label, log);
    LogVerbose("--- Shader source:\n{}", number_source_lines(source));
}

namespace {

// Links the attached stages; a failed link ends the run with the driver's log. Returns the log.
std::string LinkOrExit(GLuint program) {
    // The same rule as for compiling: the link status decides, and the log is returned so callers
    // can print warnings.
    glLinkProgram(program);
    const std::string log = ProgramLog(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LogVerbose("Shader linking failed, log: {}", log);
        ExitMsgFmt(__FILE__, __LINE__, "Shader linking failed, log:\n{}", log);
    }
    return log;
}

}  // namespace

uint32_t ShaderProgram::LinkCompute(uint32_t compute_stage) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, compute_stage);
    const std::string log = LinkOrExit(program);
    // A non-empty log after a successful link is a warning, shown with the numbered source.
    if (!log.empty()) {
        LogVerbose("[{}] {}", _compute_file, log);
        LogVerbose("--- Comp shader source:\n{}", number_source_lines(_compute_source));
    }
    glValidateProgram(program);
    LogVerbose("Shader validation ({}): {}", _compute_file, ProgramLog(program));
    return program;
}

uint32_t ShaderProgram::LinkVertFrag(uint32_t vertex_stage, uint32_t fragment_stage) {
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex_stage);
    glAttachShader(program, fragment_stage);
    const std::string log = LinkOrExit(program);
    if (!log.empty()) {
        LogVerbose("[{} + {}] {}", _vertex_file, _fragment_file, log);
        LogVerbose("--- Vert shader source:\n{}", number_source_lines(_vertex_source));
        LogVerbose("--- Frag shader source:\n{}", number_source_lines(_fragment_source));
    }
    // Validation depends on the state of the moment; its outcome never changes the build.
    glValidateProgram(program);
    LogVerbose("Shader validation ({} + {}): {}", _vertex_file, _fragment_file, ProgramLog(program));
    return program;
}

std::string read_shader_source(const std::string& name) {
    // A name that exists on disk is used as given; otherwise "a.vert" becomes
    // "data/common/shaders/a.vert".
    const std::string path = FileExists(name) ? name : "data/common/shaders/" + name;
    const std::vector<char> bytes = DataFile::GetFile(path, "rt", true);
    // The text ends at the first NUL, or at the end of the bytes if there is none.
    const size_t length = std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin();
    return substitute_vertex_attribs(std::string(bytes.data(), length));
}

std::string number_source_lines(const std::string& source) {
    std::string result;
    int line_number = 1;
    size_t position = 0;
    for (size_t end = source.find('\n'); end != std::string::npos; end = source.find('\n', position)) {
        result += fmt::format("{:4}: {}", line_number, source.substr(position, end + 1 - position));
        ++line_number;
        position = end + 1;
    }
    return result;
}

void log_shader_sources(const std::string& message) {
    // An empty message adds no line; the rest of the report is fixed text.
    if (!message.empty()) LogVerbose("{}", message);
    LogVerbose("Shader from {}", "ShaderConstructor");
    LogVerbose("--- Vertex");
    LogVerbose("{}", "(vertex source of the failed set-up)");
    LogVerbose("--- Fragment");
    LogVerbose("{}", "(fragment source of the failed set-up)");
}
