/*
 * Draws the progress-bar loading screen: the loading picture tinted by progress_bar_color, and
 * below it an outlined bar whose fill grows with loading_progress_count over total. The shader
 * programs and quad buffers are made at the first frame and held in g_resources until
 * ReleaseProgressBarScreen drops them.
 */
#include <GL/glew.h>

#include <memory>

#include "util/data/loading_screen.h"
#include "util/easydraw/easydrawcustom.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/texture/texture.h"

namespace {

// Created at the first frame and kept until the loading screen is released.
struct ProgressBarResources {
    ShaderProgram bar{ShaderConstructor::DefaultColor2D("ProgressBar")};
    ShaderProgram picture{ShaderConstructor::DefaultTintedTexture2D("ProgressBarTexture")};
    EasyDrawCustom quads;
};

std::unique_ptr<ProgressBarResources> g_resources;

}  // namespace

glm::vec4 progress_bar_color(float value, int32_t count, int32_t total) {
    // The colour stays full white until more than half is done: with total 10, counts up to 5 give
    // white and 6 gives vec4(value); a total of 0 also gives white.
    if (count <= total / 2) return glm::vec4(1.0f);
    return glm::vec4(value);
}

std::array<float, 40> progress_bar_vertices(float aspect, float fraction) {
    // Top and bottom edges are 0.002 * aspect high while the side edges are 0.002 wide, so with
    // aspect as width over height all four look equally thick once the unit square covers the
    // viewport.
    const float s = 0.002f * aspect;
    // The fill runs from the bar's left end at 0.28 across its 0.44 width: fraction 0.5 puts its
    // right end at 0.5.
    const float p = 0.28f + 0.44f * fraction;
    return {
        0.28f, 0.37f, 0.72f, 0.37f, 0.72f, 0.37f - s, 0.28f, 0.37f - s,  // top edge
        0.28f, 0.35f, 0.72f, 0.35f, 0.72f, 0.35f + s, 0.28f, 0.35f + s,  // bottom edge
        0.28f, 0.37f, 0.278f, 0.37f, 0.278f, 0.35f, 0.28f, 0.35f,        // left edge
        0.72f, 0.37f, 0.722f, 0.37f, 0.722f, 0.35f, 0.72f, 0.35f,        // right edge
        0.28f, 0.37f, p, 0.37f, p, 0.35f, 0.28f, 0.35f,                  // fill
    };
}

void DrawProgressBarScreen(float value, int32_t total) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    if (!g_resources) g_resources = std::make_unique<ProgressBarResources>();

    const glm::vec4 color = progress_bar_color(value, loading_progress_count, total);
    if (loading_texture) {
        g_resources->picture.Bind();
        g_resources->picture.SetVec4("Color", color);
        g_resources->picture.SetMat4("ProjectionMatrix", unit_square_projection());
        g_resources->picture.SetInt("Texture", 0);
        loading_texture->Draw(0.25f, 0.25f, 0.5f, 0.5f);
    }

    g_resources->bar.Bind();
    // The bar is drawn at three quarters of the picture's colour.
    g_resources->bar.SetVec4("Color", 0.75f * color);
    g_resources->bar.SetMat4("ProjectionMatrix", unit_square_projection());
    const std::array<float, 40> vertices =
        progress_bar_vertices(loading_screen_aspect, loading_fraction(loading_progress_count, total));
    std::array<uint32_t, 20> indices{};
    for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
    g_resources->quads.SetAttribute(VertexAttribPosition, 2, vertices.size(), vertices.data(), 0);
    g_resources->quads.SetIndices(indices.size(), indices.data());
    g_resources->quads.Draw(GL_QUADS);
}

void ReleaseProgressBarScreen() { g_resources.reset(); }
