#include "effects/oscilloscope/oscilloscope.h"

#include <algorithm>

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include "util/easydraw/easydrawcustom.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"

namespace Effects {

namespace {

// x from 0..1 onto the full width; y stays in -1..1 so that a sample of 0 is the middle line.
const glm::mat4 kProjection{{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f},
                            {-1.0f, 0.0f, 0.0f, 1.0f}};

// Shared by every oscilloscope; kept until the program ends.
ShaderProgram& LineShader() {
    static ShaderProgram program(ShaderConstructor::DefaultColor2D("Oscilloshader"));
    return program;
}

EasyDrawCustom& Lines() {
    static EasyDrawCustom lines;
    return lines;
}

}  // namespace

Oscilloscope::Oscilloscope(Music& music) : _music(music) {}

Oscilloscope::~Oscilloscope() = default;

void Oscilloscope::AddChannel(const glm::vec4& color) {
    _buffers.emplace_back(kBufferFloats, 0.0f);
    _counts.push_back(kSamplesPerFrame);
    _colors.push_back(color);
    _offsets.push_back(0.0f);
}

void Oscilloscope::render(double /*time*/) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    if (_buffers.empty()) AddChannel({1.0f, 1.0f, 0.0f, 1.0f});

    ShaderProgram& shader = LineShader();
    shader.Bind();
    shader.SetMat4("ProjectionMatrix", kProjection);
    std::vector<float> points;
    for (size_t i = 0; i < _buffers.size(); ++i) {
        std::vector<float>& buffer = _buffers[i];
        // A count an owner set beyond the buffer would read and write past it.
        const size_t count = std::min(static_cast<size_t>(std::max(_counts[i], 0)), buffer.size());
        // Music hands out zeros where the window reaches past the end of the song.
        _music.GetCurrentSamples(buffer.data(), count);
        shader.SetVec4("Color", _colors[i]);
        glLineWidth(2.0f);

        points.clear();
        for (size_t j = 0; j + 1 < count; j += 2) {
            points.push_back(static_cast<float>(j) / static_cast<float>(count));
            points.push_back((buffer[j] + buffer[j + 1]) * 0.75f + _offsets[i]);
        }
        if (points.empty()) continue;
        EasyDrawCustom& lines = Lines();
        lines.SetAttribute(VertexAttribPosition, 2, static_cast<unsigned>(points.size()), points.data(), 0);
        lines.Draw(GL_LINE_STRIP);
    }
}

}  // namespace Effects
