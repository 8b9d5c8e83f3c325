/*
 * Each engine builds its own chart texture, cell texture and shader, while all engines share one
 * framebuffer object, tracked by an instance count. Render packs the three cell planes into the
 * cell texture and draws one quad into the shared framebuffer. It can then copy the picture to the
 * screen.
 */
#include "util/ascii/asciiengine.h"

#include <span>
#include <stdexcept>
#include <vector>

#include <GL/glew.h>

#include "util/ascii/ascii_chart.h"
#include "util/easydraw/easydraw.h"
#include "util/exit/exit.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderprogram.h"

int32_t ascii_engine_instances = 0;
std::shared_ptr<FBO>& ascii_engine_fbo = *new std::shared_ptr<FBO>;

AsciiEngine::AsciiEngine() {
    ++ascii_engine_instances;

    if (!_chart.LoadFromMemory("asciichart.png", std::span<const unsigned char>(ascii_chart_png, ascii_chart_png_size),
                               false, false, GL_NEAREST, GL_NEAREST)) {
        throw std::runtime_error("Failed to load ASCII chart texture!");
    }

    _frame.name = "ascii_frame";
    _frame.width = kColumns;
    _frame.height = kRows;
    _frame.bpp = 32;
    // This is an unsigned-integer texture, so each texel keeps its raw byte values (0-255) rather
    // than normalized ones.
    _frame.format = GL_RGBA_INTEGER;
    _frame.internalFormat = GL_RGBA8UI;
    _frame.wrap = GL_CLAMP_TO_EDGE;
    _frame.mipmap = false;
    _frame.minFilter = GL_NEAREST;
    _frame.magFilter = GL_NEAREST;
    _frame.Create();

    // Only the first live engine makes the framebuffer object. Later engines share it until the
    // count drops to zero in the destructor.
    if (!ascii_engine_fbo) ascii_engine_fbo = std::make_shared<FBO>(kPictureWidth, kPictureHeight, FBOType::Rgba8, 0);
    _fbo = ascii_engine_fbo;

    _shader = std::make_unique<ShaderProgram>("data/util/ascii/asciiengine.vert", "data/util/ascii/asciiengine.frag");
}

AsciiEngine::~AsciiEngine() {
    --ascii_engine_instances;
    if (ascii_engine_instances < 0)
        ExitMsgFmt(__FILE__, __LINE__, "Negative ascii_engine_instances: {}", ascii_engine_instances);
    if (ascii_engine_instances == 0) ascii_engine_fbo.reset();
}

void AsciiEngine::Render(bool to_screen) {
    _fbo->Bind(true);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glViewport(0, 0, kPictureWidth, kPictureHeight);

    // Texture row 0 is the bottom of the picture, so grid row r goes to texture row 49 - r.
    std::vector<uint8_t> texels(static_cast<size_t>(kColumns * kRows * 4));
    for (int row = 0; row < kRows; ++row) {
        // For example, grid row 0 starts at byte (50 - 1 - 0) * 80 * 4 = 15680, the start of the
        // last texture row. Each texel holds the character, foreground, background and 0.
        uint8_t* out = texels.data() + static_cast<size_t>((kRows - 1 - row) * kColumns * 4);
        for (int column = 0; column < kColumns; ++column) {
            *out++ = _cells[kCharacterPlane][row][column];
            *out++ = _cells[kForegroundPlane][row][column];
            *out++ = _cells[kBackgroundPlane][row][column];
            *out++ = 0;
        }
    }
    _frame.Update(texels);

    _shader->Bind();
    _shader->SetMat4("ProjectionMatrix", unit_square_projection());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(_chart.GetTarget(), _chart.GetId());
    _shader->SetInt("Texture", 0);
    // The chart goes on unit 0 and the cell texture on unit 1, matching the Texture and
    // u_AsciiFrame sampler values set here.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(_frame.GetTarget(), _frame.GetId());
    _shader->SetInt("u_AsciiFrame", 1);
    // One unit-square quad under the unit-square projection covers the whole 640 x 600 viewport.
    draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
    _fbo->Unbind();

    if (!to_screen) return;
    const std::shared_ptr<Texture> picture = _fbo->GetColorTextures()[0];
    // The finished picture is drawn with the default texture shader into _viewport.
    bind_texture_default_shader();
    glViewport(_viewport[0], _viewport[1], _viewport[2], _viewport[3]);
    picture->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}
