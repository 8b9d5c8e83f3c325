#include "scenes/scene_text/scene_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/production_scene_lists.h"
#include "scenes/reset_gl_state.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_frame.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/music/music.h"
#include "util/text/text.h"

namespace {

namespace fs = std::filesystem;

// The render size of a production: a face size F is F pixels high here.
constexpr int kW = 1280;
constexpr int kH = 720;

const char* const kTrackNames[] = {"textScene", "textFade",  "textFade2", "textY",     "textX",     "textY2",
                                   "textX2",    "textSize",  "textScaleX", "textColR", "textColG",  "textColB",
                                   "textColR2", "textColG2", "textColB2", "textColH",  "textColS",  "textColL"};

const glm::u8vec4 kMagenta(255, 0, 255, 255);
const glm::u8vec4 kWhite(255, 255, 255, 255);

struct Picture {
    std::vector<glm::u8vec4> pixels;

    const glm::u8vec4& At(int x, int y) const { return pixels.at(static_cast<size_t>(y * kW + x)); }
    bool operator==(const Picture& other) const { return pixels == other.pixels; }
};

// The box of the pixels that differ from the background; empty when none do.
struct Ink {
    int left = kW;
    int right = -1;
    int bottom = kH;
    int top = -1;

    bool Empty() const { return right < 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return top - bottom + 1; }
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

Ink FindInk(const Picture& picture, const Picture& background) {
    Ink ink;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (picture.At(x, y) == background.At(x, y)) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    }
    return ink;
}

bool Near(const glm::u8vec4& p, const glm::u8vec4& colour) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(static_cast<int>(p[c]) - static_cast<int>(colour[c])) > 2) return false;
    }
    return true;
}

int CountNear(const Picture& picture, const glm::u8vec4& colour) {
    return static_cast<int>(
        std::count_if(picture.pixels.begin(), picture.pixels.end(), [&](const glm::u8vec4& p) { return Near(p, colour); }));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Dusk over the sea, as the scenes before the titles might leave it: deep blue to violet, bottom to
// top, and a little lighter to the right. No channel reaches the text colours.
void DrawDusk() {
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4f(0.02f, 0.05f, 0.16f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glColor4f(0.05f, 0.10f, 0.24f, 1.0f);
    glVertex2f(1.0f, -1.0f);
    glColor4f(0.30f, 0.14f, 0.34f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glColor4f(0.22f, 0.08f, 0.28f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// Each class as its production's list makes it, in a working folder with both fonts and a key-less
// track file for every track a text scene may register, on the silent clock.
class TextSceneGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        for (const char* font : {TD20Text::kLook.font_file, Ko22text::kLook.font_file}) {
            const std::string bytes = ReadFile(fs::path(ZORVANE_GENERATED_ROOT) / font);
            ASSERT_GT(bytes.size(), 10000u) << font;
            _dir.Write(font, bytes);
        }
        WriteKeylessTrackFiles(_dir, kTrackNames);
    }

    void TearDown() override {
        _scene.reset();
        glUseProgram(0);
        reset_gl_state();
        RenderTarget::BindBackBuffer(kWidth, kHeight);
    }

    void Build(const std::string& name) {
        const SceneListEntry* entry = nullptr;
        for (const int32_t production : {3, 7, 8}) {
            for (const SceneListEntry& e : find_scene_list(production)->scenes) {
                if (e.name == name) entry = &e;
            }
        }
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_NE(entry->factory, nullptr) << name;
        _music = std::make_unique<Music>();
        std::unique_ptr<Scene> scene = entry->factory();
        _scene.reset(dynamic_cast<TextScene*>(scene.release()));
        ASSERT_NE(_scene, nullptr) << name;
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }

    // One frame drawn the way the manager draws the scene, over the dusk.
    Picture Render() {
        RenderTarget target(kW, kH);
        DrawDusk();
        DrawSceneFrame(*_scene, target);
        return Picture{ReadPixels(0, 0, kW, kH)};
    }

    static Picture Background() {
        RenderTarget target(kW, kH);
        DrawDusk();
        return Picture{ReadPixels(0, 0, kW, kH)};
    }

    // Line 1 alone (line 2 faded out), or line 2 alone.
    Picture RenderLine(int line) {
        Set(line == 1 ? "textFade2" : "textFade", 0.0f);
        Picture picture = Render();
        Set(line == 1 ? "textFade2" : "textFade", 1.0f);
        return picture;
    }

    // The width and height in pixels of a text at the face size the last frame set.
    glm::vec2 BoxSize(const char* text) {
        const FTBBox box = _scene->_text->GetFont().BBox(text);
        return {box.Upper().Xf() - box.Lower().Xf(), box.Upper().Yf() - box.Lower().Yf()};
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<TextScene> _scene;
};

TEST_F(TextSceneGlTest, EachClassLoadsItsFontAndRegistersItsTracksInOrderWithTheirDefaults) {
    const std::vector<std::pair<std::string, float>> rgb = {
        {"textScene", 0},  {"textFade", 1},   {"textFade2", 1}, {"textY", 0.5f},   {"textX", 0.5f},
        {"textY2", 0.5f},  {"textX2", 0.5f},  {"textSize", 64}, {"textScaleX", 1}, {"textColR", 1},
        {"textColG", 0},   {"textColB", 1},   {"textColR2", 1}, {"textColG2", 1},  {"textColB2", 1}};
    const std::vector<std::pair<std::string, float>> hsl = {
        {"textScene", 0},  {"textFade", 1},   {"textFade2", 1}, {"textY", 0.12f}, {"textX", 0.6f},
        {"textY2", 0.02f}, {"textX2", 0.6f},  {"textSize", 64}, {"textScaleX", 1}, {"textColH", 1},
        {"textColS", 1},   {"textColL", 1}};
    const struct {
        const char* name;
        const std::vector<std::pair<std::string, float>>& tracks;
    } cases[] = {{"TD20Text", rgb}, {"VizizaText", rgb}, {"Ko22text", hsl}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.name);
        ASSERT_NE(_scene->_text, nullptr);
        EXPECT_EQ(_scene->_text->GetType(), 0);
        EXPECT_EQ(_scene->_text->GetFont().FaceSize(), 512u);
        ASSERT_EQ(_music->_sync_values.size(), c.tracks.size());
        for (size_t i = 0; i < c.tracks.size(); ++i) {
            const SyncValue& value = _music->_sync_values[i];
            EXPECT_EQ(value.name, c.tracks[i].first);
            EXPECT_NE(value.track, nullptr) << value.name;
            EXPECT_FLOAT_EQ(value.default_value, c.tracks[i].second) << value.name;
            EXPECT_FLOAT_EQ(_music->GetSyncValue(value.name), c.tracks[i].second) << value.name;
        }
        // The text area follows the target; a 1 x 1 target moves the viewport only.
        EXPECT_EQ(_scene->_text->GetWidth(), kW);
        _scene->Reshape(1, 1);
        EXPECT_EQ(_scene->_width, 1);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 1);
        EXPECT_EQ(_scene->_text->GetWidth(), kW);
        EXPECT_EQ(_scene->_text->GetHeight(), kH);
    }
}

// Each line alone, then both: where each starts, its colour, and the picture kept everywhere else.
TEST_F(TextSceneGlTest, DefaultTracksPrintEachLineFromItsPlaceInItsColourOverThePicture) {
    const struct {
        const char* name;
        glm::vec2 at1;
        glm::vec2 at2;
        glm::u8vec4 colour1;
        glm::u8vec4 colour2;
    } cases[] = {{"TD20Text", {0.5f, 0.5f}, {0.5f, 0.5f}, kMagenta, kWhite},
                 {"VizizaText", {0.5f, 0.5f}, {0.5f, 0.5f}, kMagenta, kWhite},
                 {"Ko22text", {0.6f, 0.12f}, {0.6f, 0.02f}, kWhite, kWhite}};
    const Picture background = Background();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.name);
        const Picture both = Render();
        SaveArtifactPng(std::string("scene_text_") + c.name + "_defaults", kW, kH, both.pixels);
        const Picture lines[] = {RenderLine(1), RenderLine(2)};
        const glm::vec2 at[] = {c.at1, c.at2};
        const glm::u8vec4 colours[] = {c.colour1, c.colour2};
        Ink inks[2];
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("line " + std::to_string(k + 1));
            inks[k] = FindInk(lines[k], background);
            ASSERT_FALSE(inks[k].Empty());
            // The first glyph's bearing is a few pixels; descenders reach below the baseline.
            EXPECT_NEAR(inks[k].left, at[k].x * kW + 3, 5);
            EXPECT_LE(inks[k].bottom, at[k].y * kH + 1);
            EXPECT_GE(inks[k].bottom, at[k].y * kH - 20);
            EXPECT_GT(inks[k].Height(), 30);
            // The glyphs' insides show the line's colour as it is.
            EXPECT_GT(CountNear(lines[k], colours[k]), 100);
            if (colours[k] == kMagenta) {
                EXPECT_EQ(CountNear(lines[k], kWhite), 0);
            }
        }
        // Both lines drawn, line 2 over line 1, and nothing else touched: no clear, no quad.
        for (const glm::u8vec4& colour : {c.colour1, c.colour2}) EXPECT_GT(CountNear(both, colour), 50);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (inks[0].Contains(x, y) || inks[1].Contains(x, y)) continue;
                ASSERT_EQ(both.At(x, y), background.At(x, y)) << x << "," << y;
            }
        }
    }
}

// The pair of "textScene", at the face size of "textSize": each line's ink is as wide and as high
// as the font measures the line the class's table picks. A size below 1 prints nothing.
TEST_F(TextSceneGlTest, TheChosenPairIsPrintedAtTheFaceSizeOfTheFrame) {
    const struct {
        const char* name;
        std::vector<float> scenes;
    } cases[] = {{"TD20Text", {0.0f, 1.0f, 2.0f}}, {"VizizaText", {0.0f, 0.7f}}, {"Ko22text", {0.0f, 1.0f, 2.9f, -1.0f}}};
    const Picture background = Background();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.name);
        // Far enough left for the longest line to fit.
        Set("textX", 0.05f);
        Set("textX2", 0.05f);
        Set("textY", 0.6f);
        Set("textY2", 0.3f);
        for (const float size : {64.0f, 32.5f}) {
            Set("textSize", size);
            for (const float scene : c.scenes) {
                SCOPED_TRACE(std::to_string(scene) + " at " + std::to_string(size));
                Set("textScene", scene);
                const TextLines pair = _scene->GetLook().lines(scene);
                for (int line = 1; line <= 2; ++line) {
                    const Ink ink = FindInk(RenderLine(line), background);
                    ASSERT_FALSE(ink.Empty());
                    EXPECT_EQ(_scene->_text->GetFont().FaceSize(), static_cast<unsigned>(size));
                    const glm::vec2 box = BoxSize(line == 1 ? pair.line1 : pair.line2);
                    EXPECT_NEAR(ink.Width(), box.x, 5) << (line == 1 ? pair.line1 : pair.line2);
                    EXPECT_NEAR(ink.Height(), box.y, 5) << (line == 1 ? pair.line1 : pair.line2);
                }
            }
        }
        Set("textSize", 0.9f);
        EXPECT_EQ(Render(), background);
    }
}

// "textScaleX" 2 doubles the width of both lines, their bearing included, and keeps their height.
TEST_F(TextSceneGlTest, TextScaleXStretchesBothLinesSidewaysOnly) {
    const Picture background = Background();
    for (const char* name : {"TD20Text", "VizizaText", "Ko22text"}) {
        SCOPED_TRACE(name);
        Build(name);
        // Small and far enough left for the longest line to fit twice as wide.
        Set("textSize", 32.0f);
        Set("textX", 0.05f);
        Set("textX2", 0.1f);
        for (int line = 1; line <= 2; ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const float x = (line == 1 ? 0.05f : 0.1f) * kW;
            Set("textScaleX", 1.0f);
            const Ink plain = FindInk(RenderLine(line), background);
            Set("textScaleX", 2.0f);
            const Ink wide = FindInk(RenderLine(line), background);
            ASSERT_FALSE(plain.Empty());
            ASSERT_FALSE(wide.Empty());
            EXPECT_NEAR(wide.Width(), 2 * plain.Width(), 3);
            EXPECT_NEAR(wide.left - x, 2 * (plain.left - x), 2);
            EXPECT_EQ(wide.Height(), plain.Height());
            EXPECT_EQ(wide.bottom, plain.bottom);
        }
    }
}

// The scene changes no blending state itself, and leaves depth writes on.
TEST_F(TextSceneGlTest, TheSceneLeavesBlendingAsTheStateResetSetsIt) {
    for (const char* name : {"TD20Text", "VizizaText", "Ko22text"}) {
        SCOPED_TRACE(name);
        Build(name);
        RenderTarget target(kW, kH);
        reset_gl_state();
        _scene->Reshape(kW, kH);
        _scene->Draw();
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        GLint src = 0;
        GLint dst = 0;
        glGetIntegerv(GL_BLEND_SRC_RGB, &src);
        glGetIntegerv(GL_BLEND_DST_RGB, &dst);
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
        GLboolean depth_mask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
        EXPECT_EQ(depth_mask, GL_TRUE);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

glm::u8vec4 ToBytes(const glm::vec3& rgb) {
    const glm::vec3 scaled = rgb * 255.0f + 0.5f;
    return {static_cast<uint8_t>(scaled.r), static_cast<uint8_t>(scaled.g), static_cast<uint8_t>(scaled.b), 255};
}

// The colour tracks tint their lines, which are placed apart as an audience would see them; the
// frames are saved for review at the render size.
TEST_F(TextSceneGlTest, TheColourTracksTintTheirLines) {
    const struct {
        const char* name;
        float scene;
        std::map<std::string, float> held;
        glm::u8vec4 colour1;
        glm::u8vec4 colour2;
    } cases[] = {
        {"TD20Text", 1.0f,
         {{"textX", 0.12f}, {"textY", 0.55f}, {"textX2", 0.12f}, {"textY2", 0.42f}, {"textSize", 72},
          {"textColG", 0.6f}, {"textColR2", 0.6f}, {"textColG2", 0.85f}},
         ToBytes({1.0f, 0.6f, 1.0f}), ToBytes({0.6f, 0.85f, 1.0f})},
        {"VizizaText", 0.0f,
         {{"textX", 0.38f}, {"textY", 0.56f}, {"textX2", 0.38f}, {"textY2", 0.44f}, {"textSize", 96},
          {"textColG", 0.45f}},
         ToBytes({1.0f, 0.45f, 1.0f}), kWhite},
        {"Ko22text", 0.0f, {{"textSize", 40}, {"textColH", 0.55f}, {"textColS", 0.6f}, {"textColL", 0.8f}},
         ToBytes(hsl_to_rgb({0.55f, 0.6f, 0.8f})), ToBytes(hsl_to_rgb({0.55f, 0.6f, 0.8f}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.name);
        Set("textScene", c.scene);
        for (const auto& [track, value] : c.held) Set(track, value);
        const Picture picture = Render();
        SaveArtifactPng(std::string("scene_text_") + c.name + "_titles", kW, kH, picture.pixels);
        EXPECT_GT(CountNear(RenderLine(1), c.colour1), 300);
        EXPECT_GT(CountNear(RenderLine(2), c.colour2), 300);
    }
}

}  // namespace
