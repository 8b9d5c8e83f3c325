#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scenes/scene.h"
#include "util/texture/texture.h"

class FBO;
class ShaderProgram;
class Text;

// The two title lines chosen by "textScene".
struct GlowTextLines {
    const char* line1;
    const char* line2;
};

// The pair of texts for a scene number; every number without its own pair, negative ones
// included, gets the placeholder pair.
GlowTextLines glowtext_lines(int32_t text_scene);

// Two lines of title text added over whatever the scenes before it left: line 1 with the metal
// material showing through its letters, line 2 as a soft glow. Every value comes from the sync
// tracks afresh on each frame.
class GlowText : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/spaceage.ttf";
    static constexpr const char* kMaterialFile = "data/materials/matlib07_pbr_material/textures/d880mat_baseColor.jpeg";
    static constexpr const char* kShaderFolder = "data/scenes/glowtext/";
    static constexpr const char* kGlowFragmentFile = "data/objects3d/shaders/glow.frag";

    GlowText();
    ~GlowText() override;

    // The production list's factory.
    static std::unique_ptr<Scene> Create();

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    // Draws line 1 or 2 into the bound framebuffer; any other number ends the run.
    void UpdateText(int32_t line);
    std::unique_ptr<ShaderProgram> LoadTextShader();
    std::unique_ptr<ShaderProgram> LoadGlowShader();

    // Index 0 the buffer font, index 1 the outline font, both of the title face.
    std::vector<std::unique_ptr<Text>> _fonts;
    Texture _material_texture;
    std::unique_ptr<ShaderProgram> _text_shader;
    std::unique_ptr<ShaderProgram> _glow_shader;
    // Index 0 holds line 1 on transparent black, index 1 line 2 on opaque black.
    std::vector<std::unique_ptr<FBO>> _fbos;

private:
    // A font track truncated and held to the fonts there are.
    size_t FontIndex(const char* track);
};
