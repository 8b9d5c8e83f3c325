/*
 * Draws the note-data plot. Init sizes a NoteHistory from the music's track and note counts, and
 * Reshape sets the fixed-function view over the plot area. Each Draw advances the history to the
 * beat, then draws per track the key fills, then their outlines, then the grid and the labels.
 * Every shape is appended to one vertex list that DrawVertices uploads, draws and empties, so each
 * plot call starts from an empty list.
 */
#include "scenes/scene_modulators/scene_modulators.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene_modulators/note_plot.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/shaderprogram/vertex_attrib.h"
#include "util/text/text.h"

namespace {

constexpr int32_t kBufferFont = 0;
constexpr float kWidth = static_cast<float>(NoteHistory::kSlots);
const glm::vec4 kGridColour{0.7f, 0.7f, 0.7f, 1.0f};

// Built on first use and kept until the program ends.
ShaderProgram& PlotShader() {
    static ShaderProgram program(ShaderConstructor::DefaultColor2D("SceneStagelightsColor2d"));
    return program;
}

void SetColour(ShaderProgram& shader, const glm::vec4& colour) {
    // Sets the colour twice: as fixed-function state and as the shader's Color uniform.
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    shader.SetVec4("Color", colour);
}

}  // namespace

Modulators::Modulators() = default;

Modulators::~Modulators() = default;

void Modulators::Init() {
    std::vector<size_t> key_counts;
    const size_t tracks = _music->GetNumTracks();
    // One key count per track; Reset makes a 512-slot row for each key record.
    for (size_t t = 0; t < tracks; ++t) key_counts.push_back(_music->GetNumTrackNotes(static_cast<uint32_t>(t)));
    _history.Reset(key_counts);
    _font = std::make_unique<Text>(kFontFile, kFaceSize, kBufferFont);
}

void Modulators::Reshape(int width, int height) {
    _width = width;
    _height = height;
    glViewport(0, 0, width, height);
    const size_t tracks = _music->GetNumTracks();
    // With no tracks the projection would have zero height, so both it and the font's reshape are
    // skipped.
    if (tracks == 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, kWidth, 0.0, static_cast<double>(tracks));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    _font->Reshape(width, height);
}

void Modulators::Draw() {
    const size_t tracks = _music->GetNumTracks();
    ShaderProgram& shader = PlotShader();
    shader.Bind();
    // The bands of the first frame's note data, kept for the rest of the run.
    static const glm::mat4 projection = glm::ortho(0.0f, kWidth, 0.0f, static_cast<float>(tracks), -1.0f, 1.0f);
    shader.SetMat4("ProjectionMatrix", projection);
    SetColour(shader, {1.0f, 1.0f, 1.0f, 1.0f});

    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glClear(GL_DEPTH_BUFFER_BIT);

    const float beat = _music->GetBeat();
    if (tracks == 0) return;
    const NoteHistory::ValueSource values = [this](uint32_t track, double at) {
        return _music->GetNoteValues(track, at);
    };
    // The loading's rehearsal draws the history as it stands and leaves it so: the show fills it
    // from its own first frame.
    if (!Objects3D::DrawsHiddenNodes()) _history.Update(beat, values);

    glLineWidth(2.0f);
    for (size_t t = 0; t < tracks; ++t) {
        // Track 0 gets the top band: with 3 tracks, track 0's base is y 2.
        const auto base_y = static_cast<float>(tracks - 1 - t);
        const size_t keys = _history.KeyCount(t);
        // Keys are drawn from last to first, so key 0 lands on top. All fills go before any
        // outline, so the outlines stay visible over every fill in the band.
        for (size_t k = keys; k-- > 0;) {
            SetColour(shader, plot_key_colour(k, keys, 0.6f));
            plot_fill_strip(_history, t, k, base_y, _vertices);
            DrawVertices(GL_TRIANGLE_STRIP);
        }
        for (size_t k = keys; k-- > 0;) {
            SetColour(shader, plot_key_colour(k, keys, 1.0f));
            plot_line_strip(_history, t, k, base_y, _vertices);
            DrawVertices(GL_LINE_STRIP);
        }
    }

    SetColour(shader, kGridColour);
    glLineWidth(3.0f);
    plot_grid_lines(tracks, _vertices);
    DrawVertices(GL_LINES);

    _font->BindShader();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (size_t t = 0; t < tracks; ++t) {
        const auto track = static_cast<uint32_t>(t);
        glPushMatrix();
        glTranslatef(0.0f, static_cast<float>(tracks - 1 - t) + 0.1f, 0.0f);
        // The label's height follows the track's current loudness, read straight from the source
        // rather than from the history.
        glScalef(0.2f, plot_label_height(values, track, beat), 1.0f);
        _font->PrintRaw("%2i: %s", static_cast<int>(t), _music->GetTrackName(track).c_str());
        glPopMatrix();
    }
}

void Modulators::DrawVertices(GLenum mode) {
    // The count is in floats, two per vertex.
    _shapes.SetAttribute(VertexAttribPosition, 2, static_cast<unsigned>(_vertices.size()), _vertices.data(), 0);
    _shapes.Draw(mode);
    // Emptied after each draw, because every plot function appends.
    _vertices.clear();
}
