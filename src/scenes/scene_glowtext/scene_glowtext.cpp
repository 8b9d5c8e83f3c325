/*
 * Draws two title lines over the frame. Each line is printed with a Text font into its own
 * framebuffer; the first picture is then drawn through the text shader with a material texture on
 * unit 1, and the second through the glow shader. Both are added over the target with blending.
 * Init creates the fonts, shaders and framebuffers, so it must run before Reshape or Draw. Every
 * colour, position, size, font choice and glow setting is read from the tracks that Init
 * registers.
 */
#include "scenes/scene_glowtext/scene_glowtext.h"

#include <algorithm>
#include <array>

#include <GL/glew.h>
#include <glm/vec3.hpp>

#include "scenes/scene_track_defaults.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/exit/exit.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/text/text.h"

namespace {

// The face size given to each font when it is constructed; UpdateText sets the size actually drawn
// from "textSize".
constexpr unsigned int kLoadFaceSize = 512;
constexpr int32_t kBufferFont = 0;
constexpr int32_t kOutlineFont = 1;
// The framebuffers' first size; Reshape resizes them to the target.
constexpr int32_t kFboSide = 512;

// Registered in this order.
constexpr std::array<TrackDefault, 20> kTracks{{
    {"textScene", 0.0f},
    {"textFade", 1.0f},
    {"textFade2", 1.0f},
    {"textY", 0.12f},
    {"textX", 0.6f},
    {"textY2", 0.02f},
    {"textX2", 0.6f},
    {"textSize", 64.0f},
    {"textScaleX", 1.0f},
    {"textColH", 1.0f},
    {"textColS", 1.0f},
    {"textColL", 1.0f},
    {"text2ColH", 1.0f},
    {"text2ColS", 1.0f},
    {"text2ColL", 1.0f},
    {"textFont", 0.0f},
    {"textFont2", 0.0f},
    {"textGlowSamples", 20.0f},
    {"textGlowScale", 1.0f},
    {"textGlowIntensity", 1.0f},
}};

}  // namespace

// Scenes 0 to 2 have their own pair of lines.
GlowTextLines glowtext_lines(int32_t text_scene) {
    switch (text_scene) {
        case 0:
            return {"Go Live", "Go Live"};
        case 1:
            return {"Fuck It", "Fuck It"};
        case 2:
            return {"Something else", "Entirely"};
        default:
            return {"Placeholder text", "is placeholding"};
    }
}

GlowText::GlowText() = default;

// The members go in reverse order of declaration: framebuffers, programs, texture, fonts.
GlowText::~GlowText() = default;

std::unique_ptr<Scene> GlowText::Create() { return std::make_unique<GlowText>(); }

void GlowText::Init() {
    // The fonts are pushed in this order, so that the index FontIndex returns picks the buffer
    // font at 0 and the outline font at 1.
    _fonts.push_back(std::make_unique<Text>(kFontFile, kLoadFaceSize, kBufferFont));
    _fonts.push_back(std::make_unique<Text>(kFontFile, kLoadFaceSize, kOutlineFont));
    register_tracks(*_music, kTracks);
    // The material texture is sampled with linear filtering for both minification and
    // magnification.
    _material_texture.Load(kMaterialFile, true, true, GL_LINEAR, GL_LINEAR);
    _text_shader = LoadTextShader();
    _glow_shader = LoadGlowShader();
    for (int i = 0; i < 2; ++i) _fbos.push_back(std::make_unique<FBO>(kFboSide, kFboSide, FBOType::Rgba8, 0));
}

std::unique_ptr<ShaderProgram> GlowText::LoadTextShader() {
    return std::make_unique<ShaderProgram>(kShaderFolder, "glowtext.vert", "glowtext.frag");
}

std::unique_ptr<ShaderProgram> GlowText::LoadGlowShader() {
    // The glow program reuses the scene's vertex shader with a fragment shader from the shared
    // objects3d folder.
    return std::make_unique<ShaderProgram>(std::string(kShaderFolder) + "glowtext.vert", kGlowFragmentFile);
}

void GlowText::Reshape(int width, int height) {
    Scene::Reshape(width, height);
    // The fonts are reshaped only for sizes of at least 2 by 2, while the framebuffers are resized
    // for any size.
    if (width >= 2 && height >= 2) {
        for (const auto& font : _fonts) font->Reshape(width, height);
    }
    // The off-screen pictures follow the target the scene draws into.
    for (const auto& fbo : _fbos) fbo->Resize(width, height);
}

void GlowText::Draw() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    _fbos[0]->Bind(true);
    UpdateText(1);
    _fbos[0]->Unbind();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    _fbos[1]->Bind(true);
    UpdateText(2);
    _fbos[1]->Unbind();

    // Each picture is added to the target: the source is scaled by its alpha, and the destination
    // is kept whole.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);

    _text_shader->Bind();
    _text_shader->SetInt("u_TextSampler", 0);
    // The material sampler reads texture unit 1, which the next two lines fill, and the text
    // sampler reads unit 0.
    _text_shader->SetInt("u_MaterialSampler", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(_material_texture.GetTarget(), _material_texture.GetId());
    _fbos[0]->GetColorTextures().front()->Draw(0.0f, 0.0f, 1.0f, 1.0f);

    _glow_shader->Bind();
    // The sample count is read as an integer, and the scale and intensity as floats.
    _glow_shader->SetInt("u_GlowSamples", _music->GetSyncInt("textGlowSamples"));
    _glow_shader->SetFloat("u_GlowScale", _music->GetSyncValue("textGlowScale"));
    _glow_shader->SetFloat("u_GlowIntensity", _music->GetSyncValue("textGlowIntensity"));
    _fbos[1]->GetColorTextures().front()->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}

// Example: with 2 fonts, a track value of 3 gives 1 and -2 gives 0; with no fonts the upper bound
// becomes 0.
size_t GlowText::FontIndex(const char* track) {
    const int32_t last = static_cast<int32_t>(_fonts.size()) - 1;
    return static_cast<size_t>(std::clamp(_music->GetSyncInt(track), 0, std::max(last, 0)));
}

void GlowText::UpdateText(int32_t line) {
    // Both lines' values are read on every call, whichever line is drawn.
    const GlowTextLines texts = glowtext_lines(_music->GetSyncInt("textScene"));
    const float fade1 = _music->GetSyncValue("textFade");
    const glm::vec3 rgb1 = hsl_to_rgb(_music->GetSyncVec3("textCol", "H", "S", "L"));
    const float fade2 = _music->GetSyncValue("textFade2");
    const glm::vec3 rgb2 = hsl_to_rgb(_music->GetSyncVec3("text2Col", "H", "S", "L"));
    const size_t font1 = FontIndex("textFont");
    const size_t font2 = FontIndex("textFont2");
    const int32_t size = _music->GetSyncInt("textSize");

    Text* font = nullptr;
    switch (line) {
        case 1:
            font = _fonts[font1].get();
            font->SetGLState();
            // The colour is multiplied by the fade, and the fade is also the alpha. Example: fade
            // 0.5 with RGB (1, 0.2, 0) gives (0.5, 0.1, 0, 0.5).
            glColor4f(fade1 * rgb1.r, fade1 * rgb1.g, fade1 * rgb1.b, fade1);
            // If the face size cannot be set, nothing is printed, and the framebuffer keeps only
            // what its bind left.
            if (!font->SetFaceSize(size)) return;
            // "textScaleX" is shared by both lines, while position, colour, fade and font are per
            // line.
            font->Print(_music->GetSyncValue("textX"), _music->GetSyncValue("textY"),
                        _music->GetSyncValue("textScaleX"), "%s", texts.line1);
            break;
        case 2:
            font = _fonts[font2].get();
            font->SetGLState();
            glColor4f(fade2 * rgb2.r, fade2 * rgb2.g, fade2 * rgb2.b, fade2);
            if (!font->SetFaceSize(size)) return;
            font->Print(_music->GetSyncValue("textX2"), _music->GetSyncValue("textY2"),
                        _music->GetSyncValue("textScaleX"), "%s", texts.line2);
            break;
        default:
            // ExitMsgFmt ends the run with the bad line number.
            ExitMsgFmt(__FILE__, __LINE__, "Invalid text id {}", line);
    }
}
