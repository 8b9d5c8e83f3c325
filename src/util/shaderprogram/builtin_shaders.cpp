/*
 * Builds the GLSL sources of six built-in programs as inline pieces of a ShaderConstructor, and
 * keeps two textured programs that callers bind over the unit square. The three textured variants
 * share a vertex stage from TexturedConstructor and fragment declarations from
 * AddTexturedFragmentInterface, and differ only in the fragment body. Attribute locations are
 * printed as plain integers, so these sources need no token substitution. Each bind function
 * builds its program on its first call and keeps it until the process ends.
 */
#include "util/shaderprogram/builtin_shaders.h"

#include <memory>

#include <fmt/format.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

constexpr int32_t kGlslVersion = 420;
// Piece kind 1: the text is the GLSL itself, not a file name.
constexpr int32_t kInline = 1;

// The pieces of the textured programs' vertex stage and the fragment globals they share.
// Version 420 without "compatibility" has no texture2D(): the pieces sample with texture().
std::shared_ptr<ShaderConstructor> TexturedConstructor(const std::string& name) {
    auto c = std::make_shared<ShaderConstructor>(name, kGlslVersion);
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ProjectionMatrix;");
    // The unary plus turns the enum into an integer that fmt can print; with positions at location
    // 0 the piece reads "layout (location = 0) in vec2 Position;".
    c->AddPiece(VertexGlobals, kInline, fmt::format("layout (location = {}) in vec2 Position;", +VertexAttribPosition));
    c->AddPiece(VertexGlobals, kInline,
                fmt::format("layout (location = {}) in vec2 TexCoord;", +VertexAttribTexCoord1));
    // The name must match the fragment stage's "in vec2 TexCoordFrag", through which the
    // interpolated coordinate reaches it.
    c->AddPiece(VertexGlobals, kInline, "out vec2 TexCoordFrag;");
    c->AddPiece(VertexBody, kInline, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
    c->AddPiece(VertexBody, kInline, "\tTexCoordFrag = TexCoord;");
    c->AddPiece(FragmentGlobals, kInline, "uniform sampler2D Texture;");
    return c;
}

void AddTexturedFragmentInterface(ShaderConstructor& c) {
    c.AddPiece(FragmentGlobals, kInline, "in vec2 TexCoordFrag;");
    c.AddPiece(FragmentGlobals, kInline, "out vec4 FragColor;");
}

// Binds first because the setters write to whichever program is current; the sampler is pointed at
// texture unit 0.
void BindWithUnitSquare(ShaderProgram& program, const glm::mat4& projection) {
    program.Bind();
    program.SetMat4("ProjectionMatrix", projection);
    program.SetInt("Texture", 0);
}

}  // namespace

std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultColor2D(const std::string& name) {
    auto c = std::make_shared<ShaderConstructor>(name, kGlslVersion);
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ProjectionMatrix;");
    c->AddPiece(VertexGlobals, kInline, fmt::format("layout (location = {}) in vec2 Position;", +VertexAttribPosition));
    c->AddPiece(VertexBody, kInline, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
    c->AddPiece(FragmentGlobals, kInline, "uniform vec4 Color;");
    c->AddPiece(FragmentGlobals, kInline, "out vec4 FragColor;");
    c->AddPiece(FragmentBody, kInline, "\tFragColor = Color;");
    return c;
}

std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultColor3D(const std::string& name) {
    auto c = std::make_shared<ShaderConstructor>(name, kGlslVersion);
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ProjectionMatrix;");
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ModelViewMatrix;");
    c->AddPiece(VertexGlobals, kInline, fmt::format("layout (location = {}) in vec3 Position;", +VertexAttribPosition));
    c->AddPiece(VertexBody, kInline, "\tgl_Position = ProjectionMatrix * ModelViewMatrix * vec4( Position, 1.0 );");
    c->AddPiece(FragmentGlobals, kInline, "uniform vec4 Color;");
    c->AddPiece(FragmentGlobals, kInline, "out vec4 FragColor;");
    c->AddPiece(FragmentBody, kInline, "\tFragColor = Color;");
    return c;
}

// Per-vertex colour: the Color attribute is passed out as ColorFrag and interpolated across each
// primitive before the fragment stage writes it.
std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultVertexColor3D(const std::string& name) {
    auto c = std::make_shared<ShaderConstructor>(name, kGlslVersion);
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ProjectionMatrix;");
    c->AddPiece(VertexGlobals, kInline, "uniform mat4 ModelViewMatrix;");
    c->AddPiece(VertexGlobals, kInline, fmt::format("layout (location = {}) in vec3 Position;", +VertexAttribPosition));
    c->AddPiece(VertexGlobals, kInline, fmt::format("layout (location = {}) in vec4 Color;", +VertexAttribColor));
    c->AddPiece(VertexGlobals, kInline, "out vec4 ColorFrag;");
    c->AddPiece(VertexBody, kInline, "\tColorFrag = Color;");
    c->AddPiece(VertexBody, kInline, "\tgl_Position = ProjectionMatrix * ModelViewMatrix * vec4( Position, 1.0 );");
    c->AddPiece(FragmentGlobals, kInline, "in vec4 ColorFrag;");
    c->AddPiece(FragmentGlobals, kInline, "out vec4 FragColor;");
    c->AddPiece(FragmentBody, kInline, "\tFragColor = ColorFrag;");
    return c;
}

std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultTexture2D(const std::string& name) {
    auto c = TexturedConstructor(name);
    AddTexturedFragmentInterface(*c);
    c->AddPiece(FragmentBody, kInline, "\tFragColor = texture( Texture, TexCoordFrag );");
    return c;
}

std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultTintedTexture2D(const std::string& name) {
    auto c = TexturedConstructor(name);
    c->AddPiece(FragmentGlobals, kInline, "uniform vec4 Color;");
    AddTexturedFragmentInterface(*c);
    // The tint multiplies component by component: a texel (1, 0.5, 0, 1) under Color (0.5, 0.5,
    // 0.5, 1) gives (0.5, 0.25, 0, 1).
    c->AddPiece(FragmentBody, kInline, "\tFragColor = texture( Texture, TexCoordFrag ) * Color;");
    return c;
}

std::shared_ptr<ShaderConstructor> ShaderConstructor::DefaultTexture2DMultiplyAlpha(const std::string& name) {
    auto c = TexturedConstructor(name);
    AddTexturedFragmentInterface(*c);
    c->AddPiece(FragmentBody, kInline, "\tvec4 texel = texture(Texture, TexCoordFrag);");
    // Colour is premultiplied by alpha and the output made opaque: a texel (1, 0.5, 0, 0.5) gives
    // (0.5, 0.25, 0, 1).
    c->AddPiece(FragmentBody, kInline, "\tFragColor = vec4(texel.rgb * texel.a, 1.0);");
    return c;
}

// x and y go from 0..1 to -1..1, so (0, 0) lands at clip (-1, -1) and (0.5, 0.5) at the centre (0,
// 0); z 0 stays 0.
glm::mat4 unit_square_projection() { return glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f); }

void bind_default_texture2d_shader() {
    // Function-level statics are initialised once, on the first call, and destroyed at exit; the
    // program is compiled then, so the first call needs a current context.
    static const glm::mat4 projection = unit_square_projection();
    static ShaderProgram program(ShaderConstructor::DefaultTexture2D("DefaultTexture2DShader"));
    BindWithUnitSquare(program, projection);
}

void bind_default_texture2d_multiply_alpha_shader() {
    static const glm::mat4 projection = unit_square_projection();
    static ShaderProgram program(
        ShaderConstructor::DefaultTexture2DMultiplyAlpha("DefaultTexture2DMultiplyAlphaShader"));
    BindWithUnitSquare(program, projection);
}
