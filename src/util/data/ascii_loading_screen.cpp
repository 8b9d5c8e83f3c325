/*
 * Draws a loading bar of shaded character cells through the ASCII engine into an offscreen frame,
 * then draws that frame with a plain texture shader. The engine, the frame and the shader program
 * are created on first use and shared by later calls until ReleaseAsciiLoadingScreen drops them.
 * The text grid is fitted into the largest centred 4:3 part of the viewport.
 */
#include <GL/glew.h>

#include <memory>

#include "util/ascii/asciiengine.h"
#include "util/data/loading_screen.h"
#include "util/fbo/fbo.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// Created at the first frame and kept until the loading screen is released.
std::unique_ptr<AsciiEngine> g_engine;
std::unique_ptr<FBO> g_frame;
std::unique_ptr<ShaderProgram> g_program;

constexpr float kFourToThree = 1.3333334f;
constexpr uint8_t kLightShade = 176;
constexpr uint8_t kMediumShade = 177;
constexpr uint8_t kDarkShade = 178;
constexpr uint8_t kBrightWhite = 15;

// Writes one cell on all three planes: the character, a bright-white foreground and background 0.
void SetCell(int row, int column, uint8_t character) {
    g_engine->_cells[AsciiEngine::kCharacterPlane][row][column] = character;
    g_engine->_cells[AsciiEngine::kForegroundPlane][row][column] = kBrightWhite;
    g_engine->_cells[AsciiEngine::kBackgroundPlane][row][column] = 0;
}

}  // namespace

void DrawAsciiLoadingScreen(int viewport_width, int viewport_height, int32_t total) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    if (!g_engine) g_engine = std::make_unique<AsciiEngine>();

    // The largest 4:3 rectangle, centred.
    int width = viewport_width;
    // Starts from the full width and its 4:3 height; a viewport wider than 4:3 takes its full
    // height instead. Example: 1920x1080 has a ratio of 1.78, so the area is 1440x1080 at offset
    // (240, 0); 800x800 keeps 800x600 at offset (0, 100).
    int height = static_cast<int>(static_cast<float>(viewport_width) * 0.75f);
    if (static_cast<float>(viewport_width) / static_cast<float>(viewport_height) > kFourToThree) {
        width = static_cast<int>(static_cast<float>(viewport_height) * kFourToThree);
        height = viewport_height;
    }
    g_engine->_viewport = {(viewport_width - width) / 2, (viewport_height - height) / 2, width, height};

    // The bar fills rows 46, 45 and 44 with dark, medium and light shades, up to a column count
    // taken from the shared progress count. Cells set by earlier frames are not cleared here.
    const int32_t columns = ascii_loading_columns(loading_progress_count, total);
    for (int column = 0; column < columns; ++column) {
        SetCell(46, column, kDarkShade);
        SetCell(45, column, kMediumShade);
        SetCell(44, column, kLightShade);
    }

    // The frame is sized from the viewport passed to the call that creates it.
    if (!g_frame) g_frame = std::make_unique<FBO>(viewport_width, viewport_height, 5, 0);
    g_frame->Bind(true);
    g_engine->Render(true);
    g_frame->Unbind();

    if (!g_program) g_program = std::make_unique<ShaderProgram>(ShaderConstructor::DefaultTexture2D("SceneManager"));
    g_program->Bind();
    g_program->SetMat4("ProjectionMatrix", unit_square_projection());
    g_program->SetInt("Texture", 0);
    // The frame's first colour texture is drawn at (0, 0) with size 1x1 under the unit-square
    // projection.
    g_frame->GetColorTextures().front()->Draw(0.0f, 0.0f, 1.0f, 1.0f);
}

// Releases in the reverse order of creation; the next draw rebuilds all three.
void ReleaseAsciiLoadingScreen() {
    g_program.reset();
    g_frame.reset();
    g_engine.reset();
}
