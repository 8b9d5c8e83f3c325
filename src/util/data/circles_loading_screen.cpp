/*
 * Draws a glowing-ring loading screen. A shader, assembled once from source pieces, colours a quad
 * by each fragment's distance from a fixed point, and the loading progress sets the ring's radius
 * and brightness. The program stays between calls until ReleaseCirclesLoadingScreen drops it; the
 * next draw then builds it again.
 */
#include <GL/glew.h>

#include <fmt/format.h>

#include <memory>

#include "util/data/loading_screen.h"
#include "util/easydraw/easydraw.h"
#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace {

std::unique_ptr<ShaderProgram> g_circles_program;

// A glow around (0.1, 0.1) of the viewport whose ring and brightness grow with the progress.
std::unique_ptr<ShaderProgram> BuildCirclesProgram() {
    // The pieces form a GLSL version 420 program and are added to the vertex or fragment stage,
    // either to the globals or to the body.
    auto constructor = std::make_shared<ShaderConstructor>("CirclesLoadingScreenShader", 420);
    constructor->AddPiece(VertexGlobals, 1, "uniform mat4 ProjectionMatrix;");
    constructor->AddPiece(VertexGlobals, 1, "out vec2 FragPosition;");
    constructor->AddPiece(VertexGlobals, 1,
                          fmt::format("layout (location = {}) in vec2 Position;", static_cast<int>(VertexAttribPosition)));
    // The raw quad position is passed through, so the fragment measures distance in the same
    // coordinates that the fixed point uses.
    constructor->AddPiece(VertexBody, 1, "\tFragPosition = Position;");
    constructor->AddPiece(VertexBody, 1, "\tgl_Position = ProjectionMatrix * vec4( Position, 0.0, 1.0 );");
    constructor->AddPiece(FragmentGlobals, 1, "uniform vec4 Color;");
    constructor->AddPiece(FragmentGlobals, 1, "uniform float Progress;");
    constructor->AddPiece(FragmentGlobals, 1, "out vec4 FragColor;");
    constructor->AddPiece(FragmentGlobals, 1, "in vec2 FragPosition;");
    constructor->AddPiece(FragmentBody, 1, "float intensity = 0.0;");
    constructor->AddPiece(FragmentBody, 1,
                          "float distance = sqrt( pow( 0.1 - FragPosition.x, 2 ) + pow( 0.1 - FragPosition.y, 2 ) );");
    // Subtracting Progress * 0.5 moves the brightest ring outward. Example: at full progress,
    // Progress is 0.07 and the ring lies 0.035 from the point; a fragment 0.135 away gets 0.07 /
    // (0.1 * 1.8), about 0.39.
    constructor->AddPiece(FragmentBody, 1, "distance -= Progress * 0.5;");
    constructor->AddPiece(FragmentBody, 1, "intensity += Progress / ( distance * 1.8 );");
    constructor->AddPiece(FragmentBody, 1, "\tFragColor = Color * intensity;");
    return std::make_unique<ShaderProgram>(constructor);
}

}  // namespace

void DrawCirclesLoadingScreen(float value, int32_t total) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Additive blending weighted by source alpha. Color sets all four components to value, so
    // alpha also scales, and each fragment adds (value * intensity) squared.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    if (!g_circles_program) g_circles_program = BuildCirclesProgram();

    g_circles_program->Bind();
    g_circles_program->SetVec4("Color", glm::vec4(value));
    // The loading fraction comes from the shared progress count and is scaled by 0.07 before it
    // reaches the shader.
    g_circles_program->SetFloat("Progress", 0.07f * loading_fraction(loading_progress_count, total));
    g_circles_program->SetMat4("ProjectionMatrix", unit_square_projection());
    draw_fullscreen_quad();
}

void ReleaseCirclesLoadingScreen() { g_circles_program.reset(); }
