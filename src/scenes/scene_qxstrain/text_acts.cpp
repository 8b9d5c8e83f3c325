/*
 * Draws the typewriter's greetings into an offscreen picture and renders the laser as a radial
 * blur of the main container's glow texture. InitText creates the font, the fixed-size framebuffer
 * and the text tracks. Draw calls DrawText before the stage so the screens can show the picture.
 * It calls DrawLaserText last, after the stage has filled the glow target.
 */
#include <memory>
#include <stdexcept>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/typewriter.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/text/text.h"

namespace {

constexpr const char* kFontFile = "data/common/fonts/digital-7__mono_.ttf";
constexpr unsigned int kFontFaceSize = 256;

}  // namespace

void QXSTrain::InitText() {
    _text = std::make_unique<Text>(kFontFile, kFontFaceSize, 0);
    // The picture stays 800×600; Reshape hands the same constants to the text, not the window
    // size.
    _text_fbo = std::make_unique<FBO>(kTextWidth, kTextHeight, FBOType::Rgba8NoMipmap, 0);
    register_tracks(*_music, qxstrain::text_tracks());
}

void QXSTrain::DrawText() {
    const float x = _music->GetSyncValue("textX");
    const float x_scale = _music->GetSyncValue("textScaleX");
    float y = _music->GetSyncValue("textY");
    const float line_step = _music->GetSyncValue("textDistY");
    // Float tracks are truncated toward zero, so a textSize of 12.7 becomes 12.
    const auto size = static_cast<int32_t>(_music->GetSyncValue("textSize"));
    const auto start = static_cast<int32_t>(_music->GetSyncValue("textStart"));
    const auto progress = static_cast<int32_t>(_music->GetSyncValue("textProg"));

    _text_fbo->Bind(true);
    _text->SetGLState();
    // A size below 1 has no letters: the picture stays cleared.
    if (_text->SetFaceSize(size)) {
        glColor4f(0.2f, 1.0f, 0.2f, 1.0f);
        // Each typed line gives a greeting index and a character count; %.* prints only that many,
        // so a count of 3 on "hello" shows "hel".
        for (const qxstrain::TypedLine& line : qxstrain::typed_lines(_greetings, start, progress)) {
            _text->Print(x, y, x_scale, "%.*s", static_cast<int>(line.characters), _greetings[line.greeting].c_str());
            // Each line moves down or up by textDistY, depending on its sign.
            y += line_step;
        }
    }
    // Unbinding returns drawing to the previous target before the stage is drawn.
    _text_fbo->Unbind();
}

void QXSTrain::DrawLaserText() {
    if (_music->GetSyncValue("textLaserOn") <= 0.5f) return;
    Effects::RadialBlur& blur = *_radial_blur;
    const std::vector<std::shared_ptr<Texture>>& glow = _objects3d._glow_fbo->GetColorTextures();
    // An empty colour list leaves the blur with a null texture.
    blur._texture = glow.empty() ? nullptr : glow.front();
    if (blur._use_intensity) throw std::runtime_error("Intensity and iterations at the same time not yet supported!");
    // The blur is run in iterations mode, which the check above requires to exclude the intensity
    // mode.
    blur._use_iterations = true;
    blur._iterations = qxstrain::laser_iterations(_music->GetSyncValue("textLaserIterations"));
    blur._step = _music->GetSyncValue("textLaserStepSize");
    blur._color = glm::vec4(1.0f, 1.0f, 1.0f, _music->GetSyncValue("textLaserAlpha"));
    blur.render(_music->GetBeat());
}
