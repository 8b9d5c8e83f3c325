#pragma once

#include <memory>

#include "scenes/scene.h"
#include "scenes/scene_text/text_scene_frame.h"

class Text;

// Two lines of titles or credits printed over whatever the earlier scenes of the frame left, the
// pair, place, size, stretch, colour and fade of the lines all chosen by the scene's sync tracks
// afresh on each frame. The scene clears nothing: how the glyphs combine with the picture is the
// text renderer's.
class TextScene : public Scene {
public:
    static constexpr unsigned int kLoadFaceSize = 512;
    static constexpr int32_t kBufferFont = 0;

    explicit TextScene(const TextSceneLook& look);
    ~TextScene() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    const TextSceneLook& GetLook() const { return _look; }

    // None until Init.
    std::unique_ptr<Text> _text;

private:
    TextSceneLook _look;
};

// The credits of production 7: three pairs.
class TD20Text final : public TextScene {
public:
    static constexpr TextSceneLook kLook{"data/common/fonts/GeosansLight.ttf", kRgbTextTracks, &td20text_lines,
                                         TextColourModel::PerLineRgb};
    TD20Text() : TextScene(kLook) {}
};

// The titles of productions 3 and 4: two pairs.
class VizizaText final : public TextScene {
public:
    static constexpr TextSceneLook kLook{"data/common/fonts/GeosansLight.ttf", kRgbTextTracks, &vizizatext_lines,
                                         TextColourModel::PerLineRgb};
    VizizaText() : TextScene(kLook) {}
};

// The captions of production 8: four pairs in one colour.
class Ko22text final : public TextScene {
public:
    static constexpr TextSceneLook kLook{"data/common/fonts/SegUIVar.ttf", kHslTextTracks, &ko22text_lines,
                                         TextColourModel::SharedHsl};
    Ko22text() : TextScene(kLook) {}
};
