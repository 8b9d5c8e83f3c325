/*
 * Runs one text scene from its look. Init must come first: it creates the Text that Reshape and
 * Draw use and registers the look's tracks. Each Draw reads the frame's settings from the music's
 * sync values and prints both lines in their colours.
 */
#include "scenes/scene_text/scene_text.h"

#include <string>

#include <GL/glew.h>

#include "util/music/music.h"
#include "util/text/text.h"

TextScene::TextScene(const TextSceneLook& look) : _look(look) {}

TextScene::~TextScene() = default;

void TextScene::Init() {
    _text = std::make_unique<Text>(_look.font_file, kLoadFaceSize, kBufferFont);
    register_tracks(*_music, _look.tracks);
}

void TextScene::Reshape(int width, int height) { TextReshape(width, height, *_text); }

void TextScene::Draw() {
    _text->SetGLState();
    const TextFrame frame =
        read_text_frame(_look, [this](const std::string& name) { return _music->GetSyncValue(name); });
    // When SetFaceSize reports false, neither line is printed this frame.
    if (!_text->SetFaceSize(frame.face_size)) return;
    for (const TextPrint& print : frame.prints) {
        glColor4f(print.colour.r, print.colour.g, print.colour.b, print.colour.a);
        _text->Print(print.x, print.y, frame.scale_x, print.line);
    }
}
