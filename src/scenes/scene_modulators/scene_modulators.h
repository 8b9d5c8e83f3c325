#pragma once

#include <memory>
#include <vector>

#include "scenes/scene.h"
#include "scenes/scene_modulators/note_history.h"
#include "util/easydraw/easydrawcustom.h"

class Text;

// The production's note data as a scrolling plot: one band per note-data track with a filled curve
// per key record over the 10.24 beats around the current one, a line at the current beat, and the
// track's number and name as a label that grows with the track's activity. The production must
// have note data: without it Init ends the run.
class Modulators : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/arial.ttf";
    static constexpr unsigned int kFaceSize = 72;

    Modulators();
    ~Modulators() override;

    void Init() override;
    void Draw() override;
    // Viewport, the plot's projection and the labels' area; unlike the default, no scissor box.
    void Reshape(int width, int height) override;

    NoteHistory _history;
    std::unique_ptr<Text> _font;

private:
    void DrawVertices(GLenum mode);

    EasyDrawCustom _shapes;
    std::vector<float> _vertices;
};
