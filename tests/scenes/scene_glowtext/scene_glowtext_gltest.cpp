/*
 * Renders the glow-text scene offscreen and checks its pixels against the tracks that drive it.
 * SetUp copies the scene's shaders and font into a scratch working folder and writes track files
 * with no keys, so every track sits at its default. Each test writes a material before calling
 * Build, because building loads it. The test then holds track values with Set and draws frames
 * with Render, which reads each frame back as a Picture. FindInk and GlowByDistance turn those
 * pictures into numbers the assertions can compare.
 */
#include "scenes/scene_glowtext/scene_glowtext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_frame.h"
#include "support/scene_tracks.h"
#include "support/scoped_work_dir.h"
#include "support/sync_keys.h"
#include "util/fbo/fbo.h"
#include "util/music/music.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/text/text.h"

namespace {

namespace fs = std::filesystem;

// 640 by 360 is 16:9, the same ratio as a scene's default aspect. Build starts the scene at this
// size, and Render uses it unless given another.
constexpr int kW = 640;
constexpr int kH = 360;

// The order in which the scene must register its tracks. The first test compares this list with
// the music's sync values one index at a time, so reordering either side fails it.
const char* const kTrackOrder[] = {
    "textScene", "textFade",  "textFade2", "textY",     "textX",     "textY2",   "textX2",
    "textSize",  "textScaleX", "textColH", "textColS",  "textColL",  "text2ColH", "text2ColS",
    "text2ColL", "textFont",  "textFont2", "textGlowSamples", "textGlowScale", "textGlowIntensity"};
const float kTrackDefaults[] = {0, 1, 1, 0.12f, 0.6f, 0.02f, 0.6f, 64, 1, 1, 1, 1, 1, 1, 1, 0, 0, 20, 1, 1};

// Reads the whole file as bytes. A missing file gives an empty string, which the font size check
// in SetUp then catches.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Row y starts at index y * width. Equality compares only the pixels, not the stored width and
// height.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<glm::u8vec4> pixels;

    // x must lie in [0, width) and y in [0, height); the index is not checked.
    const glm::u8vec4& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool operator==(const Picture& other) const { return pixels == other.pixels; }
};

// Plain integer mean of red, green and blue, ignoring alpha; for example (80, 40, 0) gives 40.
int Luma(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }

// A dark blue night sky, darker at the top, as the scenes before the titles might leave it.
void DrawDarkBackground() {
    // With no program bound, the quad takes its colours from glColor. With depth and blending off
    // it overwrites every pixel. The identity matrices make the -1..1 corners fill the viewport.
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The two bottom vertices get the lighter purple and the two top vertices the darker blue, so
    // the colour blends between them down the screen.
    glBegin(GL_QUADS);
    glColor4f(0.10f, 0.06f, 0.16f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glColor4f(0.01f, 0.02f, 0.06f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// The scene in a working folder with its shaders, the title font, a material and a track file
// without keys for each of its tracks, on the silent clock of the debug production.
class GlowTextGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        const fs::path source(ZORVANE_SOURCE_DIR);
        const fs::path generated(ZORVANE_GENERATED_ROOT);
        // Copies the shaders under the same relative paths, so the scene finds them from the
        // working folder.
        for (const std::string name :
             {"data/scenes/glowtext/glowtext.vert", "data/scenes/glowtext/glowtext.frag",
              "data/objects3d/shaders/glow.frag"}) {
            _dir.Write(name, ReadFile(source / name));
        }
        const std::string font = ReadFile(generated / GlowText::kFontFile);
        // A font under 1000 bytes means the generated file was missing or empty; stopping here
        // keeps Build from failing in a less clear way.
        ASSERT_GT(font.size(), 1000u);
        _dir.Write(GlowText::kFontFile, font);
        // With no keys, each track reads its registered default until Set holds a value.
        WriteKeylessTrackFiles(_dir, kTrackOrder);
    }

    // Rebinds the back buffer at the fixture's own size, so the next test does not start on the
    // last render target.
    void TearDown() override { RenderTarget::BindBackBuffer(kWidth, kHeight); }

    void UseShippedMaterial() {
        // The generated material; the first test expects it to be 1024 pixels wide.
        _dir.Write(GlowText::kMaterialFile, ReadFile(fs::path(ZORVANE_GENERATED_ROOT) / GlowText::kMaterialFile));
    }
    // A material of one colour, so the letters' hue can be checked.
    void UseSolidMaterial(uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        // 16 by 16 texels of three channels each, 768 bytes. It is saved as a JPEG, so the decoded
        // colour may differ slightly from r, g, b.
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {r, g, b});
        _dir.Write(GlowText::kMaterialFile, EncodeJpg(16, 16, 3, pixels));
    }

    void Build() {
        // Each call makes a new music object and a new scene, so tracks held by earlier calls do
        // not carry over.
        _music = std::make_unique<Music>();
        _scene = std::make_unique<GlowText>();
        StartSceneLikeTheManager(*_scene, *_music, kW, kH);
    }

    // Every frame drawn after this call sees the value until the same track is set again.
    void Set(const std::string& name, float value) { HoldSyncValue(*_music, name, value); }

    // One frame the way the manager draws a scene, over black or over the dark background.
    Picture Render(bool background, int width = kW, int height = kH) {
        RenderTarget target(width, height);
        // Clears to transparent black so that Render(false) shows the scene's light alone, which
        // the additive test relies on.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (background) DrawDarkBackground();
        DrawSceneFrame(*_scene, target);
        // The pixels are read while the target is still in scope, so they come from it and not
        // from the back buffer.
        return Picture{width, height, ReadPixels(0, 0, width, height)};
    }

    static Picture Background() {
        // The full-screen quad writes every pixel, so no clear is needed before reading back.
        RenderTarget target(kW, kH);
        DrawDarkBackground();
        return Picture{kW, kH, ReadPixels(0, 0, kW, kH)};
    }

    // What line 2's framebuffer holds after a frame: the letters, on black.
    Picture Line2Letters() const {
        // Reads the first colour texture of the second framebuffer, so it is only meaningful after
        // Render has drawn a frame.
        const Texture& texture = *_scene->_fbos[1]->GetColorTextures().front();
        Picture picture{texture.width, texture.height, {}};
        picture.pixels.resize(static_cast<size_t>(texture.width * texture.height));
        glBindTexture(GL_TEXTURE_2D, texture.GetId());
        // Packing alignment 1 keeps rows tightly packed, which matches the width * height size of
        // the vector of RGBA bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
        return picture;
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<GlowText> _scene;
};

// The box of pixels brighter than the threshold inside the rows [y0, y1).
struct Ink {
    // left and bottom start above any pixel coordinate and right and top below zero, so the first
    // bright pixel sets all four edges. right staying at -1 means nothing was found.
    int left = 1 << 30;
    int right = -1;
    int bottom = 1 << 30;
    int top = -1;
    bool Empty() const { return right < 0; }
};

// Scans every column of the rows y0 up to y1 - 1. A pixel counts when its luma is at least the
// threshold, so luma 60 counts at the default threshold.
Ink FindInk(const Picture& picture, int y0, int y1, int threshold = 60) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (Luma(picture.At(x, y)) < threshold) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, y);
            ink.top = std::max(ink.top, y);
        }
    }
    return ink;
}

TEST_F(GlowTextGlTest, InitLoadsTwoFontsTheMaterialTwoFramebuffersAndRegistersTheTracksWithTheirDefaults) {
    UseShippedMaterial();
    Build();
    ASSERT_EQ(_scene->_fonts.size(), 2u);
    // The two fonts are loaded with types 0 and 1, in that order.
    EXPECT_EQ(_scene->_fonts[0]->GetType(), 0);
    EXPECT_EQ(_scene->_fonts[1]->GetType(), 1);
    EXPECT_EQ(_scene->_fonts[0]->GetFont().FaceSize(), 512u);
    EXPECT_EQ(_scene->_material_texture.name, GlowText::kMaterialFile);
    EXPECT_EQ(_scene->_material_texture.wrap, static_cast<GLenum>(GL_REPEAT));
    EXPECT_TRUE(_scene->_material_texture.mipmap);
    EXPECT_EQ(_scene->_material_texture.width, 1024);
    ASSERT_NE(_scene->_text_shader, nullptr);
    ASSERT_NE(_scene->_glow_shader, nullptr);
    EXPECT_EQ(_scene->_glow_shader->GetFragmentFile(), GlowText::kGlowFragmentFile);
    ASSERT_EQ(_scene->_fbos.size(), 2u);

    // The scene registers exactly one sync value per listed track, in the listed order.
    ASSERT_EQ(_music->_sync_values.size(), std::size(kTrackOrder));
    for (size_t i = 0; i < std::size(kTrackOrder); ++i) {
        EXPECT_EQ(_music->_sync_values[i].name, kTrackOrder[i]);
        EXPECT_FLOAT_EQ(_music->_sync_values[i].default_value, kTrackDefaults[i]) << kTrackOrder[i];
        // The keyless track files make the live value equal to the default.
        EXPECT_FLOAT_EQ(_music->GetSyncValue(kTrackOrder[i]), kTrackDefaults[i]) << kTrackOrder[i];
    }

    // The framebuffers and the fonts' area follow the target; a 1 x 1 target changes neither.
    for (const auto& fbo : _scene->_fbos) {
        EXPECT_EQ(fbo->GetWidth(), kW);
        EXPECT_EQ(fbo->GetHeight(), kH);
        // Zero samples means the framebuffers are not multisampled.
        EXPECT_EQ(fbo->GetSamples(), 0);
    }
    _scene->Reshape(1, 1);
    // Reshape stores the new width even though, as checked below, the fonts and framebuffers keep
    // their build size.
    EXPECT_EQ(_scene->_width, 1);
    for (const auto& font : _scene->_fonts) {
        EXPECT_EQ(font->GetWidth(), kW);
        EXPECT_EQ(font->GetHeight(), kH);
    }
    for (const auto& fbo : _scene->_fbos) EXPECT_EQ(fbo->GetWidth(), kW);
}

TEST_F(GlowTextGlTest, TheTitleOverADarkBackgroundShowsTheMetalLineAboveTheGlowingLine) {
    UseShippedMaterial();
    Build();
    // Captured before the scene draws, to compare against the untouched area later.
    const Picture background = Background();
    const Picture picture = Render(true);
    SaveArtifactPng("scene_glowtext_defaults", kW, kH, picture.pixels);
    Picture wide;
    {
        // Saved for inspection only; nothing below checks the 1280 by 720 frame.
        wide = Render(true, 1280, 720);
        SaveArtifactPng("scene_glowtext_defaults_1280x720", 1280, 720, wide.pixels);
    }
    // Line 1 stands on 0.12 of the height from 0.6 of the width; line 2 on 0.02 below it.
    const Ink line1 = FindInk(picture, static_cast<int>(0.12f * kH) - 2, kH);
    ASSERT_FALSE(line1.Empty());
    EXPECT_NEAR(line1.left, 0.6f * kW, 8.0f);
    EXPECT_NEAR(line1.bottom, 0.12f * kH, 3.0f);
    const Ink line2 = FindInk(picture, 0, static_cast<int>(0.12f * kH) - 4);
    ASSERT_FALSE(line2.Empty());
    EXPECT_NEAR(line2.left, 0.6f * kW, 8.0f);

    // Far from the letters the background stays exactly as it was.
    for (int y = kH / 2; y < kH; ++y) {
        for (int x = 0; x < kW / 2; ++x) ASSERT_EQ(picture.At(x, y), background.At(x, y)) << x << "," << y;
    }
    // The metal shows through line 1: its letters are not one flat colour.
    std::vector<int> lumas;
    for (int y = line1.bottom; y <= line1.top; ++y) {
        for (int x = line1.left; x <= line1.right; ++x) {
            if (Luma(picture.At(x, y)) > 80) lumas.push_back(Luma(picture.At(x, y)));
        }
    }
    // The letters must have over 200 pixels brighter than 80 for the spread below to mean
    // anything.
    ASSERT_GT(lumas.size(), 200u);
    std::sort(lumas.begin(), lumas.end());
    // The difference between the 90th and 10th percentile brightness. With 1000 samples that is
    // sorted index 900 minus index 100, and it must exceed 40.
    EXPECT_GT(lumas[lumas.size() * 9 / 10] - lumas[lumas.size() / 10], 40);
}

TEST_F(GlowTextGlTest, LineOneTakesTheMaterialsHueTimesItsOwnColour) {
    // Dark enough that no lit edge reaches the top of the range, where the hue would be cut.
    UseSolidMaterial(80, 40, 0);
    Build();
    Set("textFade2", 0.0f);
    const Picture orange = Render(false);
    // In HSL, hue one third with lightness 0.5 and the default saturation 1 is pure green.
    Set("textColH", 1.0f / 3.0f);
    Set("textColL", 0.5f);
    const Picture green_on_orange = Render(false);
    // The material as decoded (the JPEG moves the colour a little).
    const std::vector<uint8_t>& metal = _scene->_material_texture.imageData;
    ASSERT_GE(metal.size(), 3u);
    // The green-to-red ratio of the first decoded texel; 40 over 80 gives 0.5 before the JPEG
    // shifts it.
    const float green_per_red = static_cast<float>(metal[1]) / static_cast<float>(metal[0]);
    // The low threshold of 16 also catches the dim edges of the letters.
    const Ink ink = FindInk(orange, 0, kH, 16);
    ASSERT_FALSE(ink.Empty());
    int checked = 0;
    for (int y = ink.bottom; y <= ink.top; ++y) {
        for (int x = ink.left; x <= ink.right; ++x) {
            const glm::u8vec4& p = orange.At(x, y);
            // Dim pixels are skipped because small integers give a coarse ratio: at red 10, one
            // step of green moves the ratio by 0.1, more than the 0.04 allowed.
            if (p.r < 24) continue;
            ++checked;
            EXPECT_NEAR(static_cast<float>(p.g) / static_cast<float>(p.r), green_per_red, 0.04f) << x << "," << y;
            // The material has no blue, so the letters must have almost none either.
            EXPECT_LE(p.b, 2) << x << "," << y;
            // Green light on orange metal leaves only the green half.
            const glm::u8vec4& q = green_on_orange.At(x, y);
            // Green light has no red or blue, and orange metal has no blue, so multiplying them
            // leaves only green.
            EXPECT_LE(q.r, 2);
            EXPECT_LE(q.b, 2);
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(GlowTextGlTest, BothLinesAddToWhatTheFramebufferHolds) {
    UseShippedMaterial();
    Build();
    const Picture background = Background();
    const Picture alone = Render(false);
    const Picture over = Render(true);
    int lit = 0;
    for (size_t i = 0; i < over.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // An additive draw should give background plus scene, clamped at 255 per channel. For
            // example, 250 + 20 must read as 255, with a tolerance of 2 for rounding.
            const int want = std::min(255, background.pixels[i][c] + alone.pixels[i][c]);
            ASSERT_NEAR(over.pixels[i][c], want, 2) << i;
        }
        if (Luma(alone.pixels[i]) > 40) ++lit;
    }
    // Makes sure the scene actually drew something, so the comparison above is not passed by an
    // empty frame.
    EXPECT_GT(lit, 1000);
}

TEST_F(GlowTextGlTest, FadesAndTheGlowIntensityRemoveTheirLineAndNothingElse) {
    UseShippedMaterial();
    Build();
    const Picture background = Background();
    const Picture both = Render(true);
    Set("textFade2", 0.0f);
    const Picture line1_only = Render(true);
    Set("textFade2", 1.0f);
    Set("textGlowIntensity", 0.0f);
    Set("textGlowSamples", 64.0f);
    Set("textGlowScale", 5.0f);
    EXPECT_EQ(Render(true), line1_only);
    Set("textFade", 0.0f);
    // Both lines faded out leaves exactly the background.
    EXPECT_EQ(Render(true), background);
    Set("textGlowIntensity", 1.0f);
    Set("textGlowSamples", 20.0f);
    Set("textGlowScale", 1.0f);
    const Picture line2_only = Render(true);
    Set("textFade2", 0.0f);
    EXPECT_EQ(Render(true), background);
    // Half a fade gives less light than a full one, more than none.
    Set("textFade", 0.5f);
    Set("textFade2", 0.5f);
    const Picture half = Render(true);
    long sum_both = 0;
    long sum_half = 0;
    long sum_background = 0;
    for (size_t i = 0; i < both.pixels.size(); ++i) {
        sum_both += Luma(both.pixels[i]);
        sum_half += Luma(half.pixels[i]);
        sum_background += Luma(background.pixels[i]);
    }
    // The 1000-luma margins keep a nearly invisible or nearly full half fade from passing.
    EXPECT_GT(sum_half, sum_background + 1000);
    EXPECT_LT(sum_half, sum_both - 1000);
    EXPECT_NE(line1_only, background);
    EXPECT_NE(line2_only, background);
    EXPECT_NE(line1_only, line2_only);
}

// Mean brightness of the glow-only picture by distance (in pixels) from line 2's letters.
std::map<int, double> GlowByDistance(const Picture& glow, const Picture& letters) {
    // 1 << 20 marks a pixel that no letter reached. Such pixels later fall in the band beyond 45.
    std::vector<int> distance(glow.pixels.size(), 1 << 20);
    // Distances are computed only within a 48-pixel square around each letter pixel, which is
    // enough for the bands up to 22 and the 45 cut-off.
    constexpr int kSearch = 48;
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            if (letters.At(x, y).r > 128) lit.emplace_back(x, y);
        }
    }
    for (const auto& [lx, ly] : lit) {
        for (int y = std::max(0, ly - kSearch); y < std::min(glow.height, ly + kSearch + 1); ++y) {
            for (int x = std::max(0, lx - kSearch); x < std::min(glow.width, lx + kSearch + 1); ++x) {
                // Rounded Euclidean distance; an offset of (3, 4) gives 5.
                const int d = static_cast<int>(std::lround(std::hypot(x - lx, y - ly)));
                int& slot = distance[static_cast<size_t>(y * glow.width + x)];
                // Keeping the minimum over all letter pixels gives the distance to the nearest
                // letter.
                slot = std::min(slot, d);
            }
        }
    }
    // Bands: 1-3, 4-7, 8-13, 14-22, beyond 45.
    const int edges[] = {1, 4, 8, 14, 23};
    std::map<int, double> sums;
    std::map<int, int> counts;
    for (size_t i = 0; i < glow.pixels.size(); ++i) {
        const int d = distance[i];
        int band = -1;
        if (d > 45) band = 99;
        for (int b = 0; b < 4; ++b) {
            // For example, d = 10 lies in [8, 14) and goes to band 8; d = 50 was already set to
            // band 99.
            if (d >= edges[b] && d < edges[b + 1]) band = edges[b];
        }
        if (band < 0) continue;
        sums[band] += Luma(glow.pixels[i]);
        ++counts[band];
    }
    // Each band in sums was counted at least once alongside it, so the division never uses a zero
    // count.
    for (auto& [band, sum] : sums) sum /= counts[band];
    return sums;
}

TEST_F(GlowTextGlTest, LineTwoGlowsWithASoftFalloffThatItsScaleWidens) {
    UseShippedMaterial();
    Build();
    Set("textFade", 0.0f);
    const Picture glow = Render(false);
    // Taken after the frame above. It stays the reference below while only the glow settings
    // change.
    const Picture letters = Line2Letters();
    ASSERT_EQ(letters.width, kW);
    const std::map<int, double> bands = GlowByDistance(glow, letters);
    // All five bands must be present: 1, 4, 8, 14 and 99.
    ASSERT_EQ(bands.size(), 5u);
    EXPECT_GT(bands.at(1), bands.at(4) * 1.2);
    EXPECT_GT(bands.at(4), bands.at(8) * 1.2);
    EXPECT_GT(bands.at(8), bands.at(14));
    EXPECT_GT(bands.at(8), 3.0);
    // At the default scale the glow adds nothing at all beyond 45 pixels.
    EXPECT_EQ(bands.at(99), 0.0);

    Set("textGlowScale", 2.0f);
    const std::map<int, double> wider = GlowByDistance(Render(false), letters);
    // Doubling the scale must lift the 14 to 22 band by more than half.
    EXPECT_GT(wider.at(14), bands.at(14) * 1.5);
    Set("textGlowScale", 1.0f);
    Set("textGlowIntensity", 2.0f);
    const std::map<int, double> brighter = GlowByDistance(Render(false), letters);
    // Doubling the intensity must lift the 4 to 7 band by more than 1.6 times.
    EXPECT_GT(brighter.at(4), bands.at(4) * 1.6);
}

TEST_F(GlowTextGlTest, TracksChooseTextsAndFontsTruncatedTowardZeroAndHeldToTheFonts) {
    UseShippedMaterial();
    Build();
    // Resets the track to 0 after each frame, which is also the default of these three tracks, so
    // every picture differs from scene0 in one track only.
    const auto render_with = [&](const char* track, float value) {
        Set(track, value);
        Picture picture = Render(false);
        Set(track, 0.0f);
        return picture;
    };
    const Picture scene0 = render_with("textScene", 0.0f);
    const Picture scene1 = render_with("textScene", 1.0f);
    const Picture scene2 = render_with("textScene", 2.0f);
    const Picture placeholder = render_with("textScene", 3.0f);
    EXPECT_NE(scene0, scene1);
    EXPECT_NE(scene1, scene2);
    EXPECT_NE(scene2, placeholder);
    EXPECT_NE(scene0, placeholder);
    // 1.7 truncates to 1, and -0.5 truncates toward zero to 0.
    EXPECT_EQ(render_with("textScene", 1.7f), scene1);
    EXPECT_EQ(render_with("textScene", -0.5f), scene0);
    // -1 and 42 are outside 0 to 2, so both give the placeholder text.
    EXPECT_EQ(render_with("textScene", -1.0f), placeholder);
    EXPECT_EQ(render_with("textScene", 42.0f), placeholder);

    const Picture outline = render_with("textFont", 1.0f);
    EXPECT_NE(outline, scene0);
    // Values past the last font are held to it, and values below 0 or under 1 pick font 0.
    EXPECT_EQ(render_with("textFont", 5.0f), outline);
    EXPECT_EQ(render_with("textFont", -3.0f), scene0);
    EXPECT_EQ(render_with("textFont", 0.9f), scene0);
    const Picture outline2 = render_with("textFont2", 1.0f);
    EXPECT_NE(outline2, scene0);
    EXPECT_NE(outline2, outline);
    EXPECT_EQ(render_with("textFont2", 7.0f), outline2);
}

TEST_F(GlowTextGlTest, PositionStretchAndSizeMoveAndScaleLineOne) {
    UseShippedMaterial();
    Build();
    Set("textFade2", 0.0f);
    const Ink plain = FindInk(Render(false), 0, kH);
    ASSERT_FALSE(plain.Empty());
    Set("textX", 0.1f);
    Set("textY", 0.5f);
    const Ink moved = FindInk(Render(false), 0, kH);
    // textX going from 0.6 to 0.1 moves the left edge by -0.5 * 640 = -320 pixels. textY going
    // from 0.12 to 0.5 moves the bottom by 0.38 * 360 = 136.8.
    EXPECT_NEAR(moved.left - plain.left, -0.5f * kW, 2.0f);
    EXPECT_NEAR(moved.bottom - plain.bottom, 0.38f * kH, 2.0f);
    Set("textScaleX", 2.0f);
    const Ink stretched = FindInk(Render(false), 0, kH);
    // A stretch of 2 doubles the width but leaves the height as it was.
    EXPECT_NEAR(stretched.right - stretched.left, 2.0f * (moved.right - moved.left), 6.0f);
    EXPECT_NEAR(stretched.top - stretched.bottom, moved.top - moved.bottom, 1.0f);
    Set("textScaleX", 1.0f);
    Set("textSize", 128.9f);
    const Ink large = FindInk(Render(false), 0, kH);
    // 128.9 is about twice the default 64, so the letters must be about twice as tall.
    EXPECT_NEAR(large.top - large.bottom, 2.0f * (moved.top - moved.bottom), 4.0f);
    // No size, no letters, whatever the sign.
    Set("textFade2", 1.0f);
    const Picture background = Background();
    Set("textSize", 0.0f);
    EXPECT_EQ(Render(true), background);
    Set("textSize", -64.0f);
    EXPECT_EQ(Render(true), background);
}

using GlowTextDeathTest = GlowTextGlTest;

TEST_F(GlowTextDeathTest, ALineNumberOtherThanOneOrTwoEndsTheRun) {
    UseShippedMaterial();
    Build();
    for (const int line : {0, 3, -1}) {
        // Line ids 0, 3 and -1 must each end the process with code 1, printing a fatal message
        // that names the scene's source file and the id.
        EXPECT_EXIT(
            {
                RedirectStdoutToStderr();
                ReportMessageBoxesOnStderr();
                _scene->UpdateText(line);
            },
            ::testing::ExitedWithCode(1),
            ::testing::ContainsRegex(FatalMessageRegex("src/scenes/scene_glowtext/scene_glowtext.cpp",
                                                       "Invalid text id " + std::to_string(line))));
    }
}

}  // namespace
