#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The section a piece goes into. The three sections of a stage are consecutive, and the stage's
// globals value also names the stage.
enum ShaderPieceType : int32_t {
    VertexGlobals = 0,
    VertexFunctions = 1,
    VertexBody = 2,
    FragmentGlobals = 3,
    FragmentFunctions = 4,
    FragmentBody = 5,
    MAX = 6,
};

// Kind 0: the text names a file whose lines are the piece; kind 1: the text is the piece.
struct ShaderPiece {
    int32_t kind = 1;
    std::string text;

    // Lines of a file piece that begin with "//!" are left out.
    std::string GetText() const;
};

// Generates the two stage sources of a vertex+fragment program from pieces. Held by shared
// ownership: the programs built from it keep it alive.
class ShaderConstructor {
public:
    ShaderConstructor(std::string name, int32_t glsl_version);

    // Throws std::runtime_error("Logic error") for a type outside the sections.
    void AddPiece(ShaderPieceType type, int32_t kind, const std::string& text);
    // The complete source of the stage named by VertexGlobals or FragmentGlobals, tokens left in.
    std::string GetSource(ShaderPieceType stage) const;

    const std::string& GetName() const { return _name; }
    int32_t GetVersion() const { return _version; }

    // The built-in programs (GLSL 420, inline pieces), in builtin_shaders.cpp.
    static std::shared_ptr<ShaderConstructor> DefaultColor2D(const std::string& name);
    static std::shared_ptr<ShaderConstructor> DefaultColor3D(const std::string& name);
    static std::shared_ptr<ShaderConstructor> DefaultVertexColor3D(const std::string& name);
    static std::shared_ptr<ShaderConstructor> DefaultTexture2D(const std::string& name);
    static std::shared_ptr<ShaderConstructor> DefaultTintedTexture2D(const std::string& name);
    static std::shared_ptr<ShaderConstructor> DefaultTexture2DMultiplyAlpha(const std::string& name);

private:
    std::string _name;
    int32_t _version;
    std::array<std::vector<ShaderPiece>, MAX> _pieces;
};

// The lines of a text asset, without their line feeds; NUL bytes are skipped.
std::vector<std::string> read_text_lines(const std::string& file_name);
