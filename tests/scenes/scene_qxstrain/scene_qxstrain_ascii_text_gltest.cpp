#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/reset_gl_state.h"
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "util/fbo/fbo.h"
#include "util/texture/texture.h"

namespace {

// A heat field column: from the bottom row up to row top, one heat.
struct HeatColumn {
    int column;
    int top;
    uint8_t heat;
};

// The ASCII picture, the fire, the typewriter and the laser of QXSTrain.
class QXSTrainAsciiTextGlTest : public QXSTrainGlTest {
protected:
    // Frames of a burning fire, the millisecond counter moved by five fire steps before each.
    void Burn(int frames) {
        for (int i = 0; i < frames; ++i) {
            _now_ms += 5 * 16;
            Render();
        }
    }

    // The fire's heat field as the test sets it; the fire must not burn, or it moves on.
    void SetHeat(const std::vector<HeatColumn>& columns) {
        for (auto& row : _scene->_ascii_fire->_average_heat) row.fill(0);
        for (const HeatColumn& c : columns) {
            for (int r = c.top; r < AsciiEngine::kRows; ++r) {
                _scene->_ascii_fire->_average_heat[static_cast<size_t>(r)][static_cast<size_t>(c.column)] = c.heat;
            }
        }
    }

    // A frame of a window of that size whose framebuffer held the marker colour before the scene drew.
    std::vector<glm::u8vec4> RenderOver(int width, int height, const glm::vec4& marker) {
        FBO target(width, height, FBOType::Rgba8NoMipmap, 0);
        glClearColor(marker.r, marker.g, marker.b, marker.a);
        target.Bind(true);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        reset_gl_state();
        _scene->Reshape(width, height);
        _scene->Draw();
        reset_gl_state();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.GetFramebuffer());
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, width, height);
        target.Unbind();
        return pixels;
    }

    // The typewriter's 800 x 600 picture, bottom row first.
    std::vector<glm::u8vec4> TextPicture() {
        _scene->_text_fbo->Bind(false);
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, QXSTrain::kTextWidth, QXSTrain::kTextHeight);
        _scene->_text_fbo->Unbind();
        return pixels;
    }

    // The ASCII renderer's own 640 x 600 picture, bottom row first.
    std::vector<glm::u8vec4> AsciiPicture() {
        _scene->_ascii._fbo->Bind(false);
        std::vector<glm::u8vec4> pixels = ReadPixels(0, 0, AsciiEngine::kPictureWidth, AsciiEngine::kPictureHeight);
        _scene->_ascii._fbo->Unbind();
        return pixels;
    }

    int NonEmptyCells() const {
        int cells = 0;
        for (const auto& row : _scene->_ascii._cells[AsciiEngine::kForegroundPlane]) {
            cells += static_cast<int>(std::count_if(row.begin(), row.end(), [](uint8_t v) { return v != 0; }));
        }
        return cells;
    }
};

bool IsGreen(const glm::u8vec4& p) { return p.g > 128 && p.r < p.g / 2 && p.b < p.g / 2; }

// Right-most column with a green pixel in the rows [from, to) of the text picture; -1 when none.
int RightmostInk(const std::vector<glm::u8vec4>& pixels, int from, int to) {
    int right = -1;
    for (int y = std::max(from, 0); y < std::min(to, QXSTrain::kTextHeight); ++y) {
        for (int x = 0; x < QXSTrain::kTextWidth; ++x) {
            if (IsGreen(pixels[static_cast<size_t>(y * QXSTrain::kTextWidth + x)])) right = std::max(right, x);
        }
    }
    return right;
}

TEST_F(QXSTrainAsciiTextGlTest, TheFireStandsItsHeatAsCubesInThePalettesColours) {
    Build(false);
    Set("fireBurn", 0.0f);
    Set("fireScale", 4.0f);
    // Unlit, without glow and at a low exposure, the cubes show their emission alone and no colour
    // runs into white.
    Set("lightIntensity", 0.0f);
    Set("rndrExposure", 0.35f);
    Set("rndrGlow", 0.0f);
    SetVec3("light", {0.0f, 3.0f, 6.0f});
    // White, yellow, orange, red and black columns, each two cells wide.
    const std::vector<HeatColumn> columns = {
        {24, 20, 255}, {25, 20, 255}, {32, 20, 102}, {33, 20, 102}, {40, 20, 56},
        {41, 20, 56},  {48, 20, 14},  {49, 20, 14},  {56, 20, 12},  {57, 20, 12}};
    SetHeat(columns);
    const float v = 0.04f;
    Look({0.35f, 0.9f, 5.0f}, {0.35f, 0.9f, 0.0f});
    const std::vector<glm::u8vec4> pixels = Render();
    SaveArtifactPng("qxstrain_fire_palette", kW, kH, pixels);

    SceneNode& node = *_scene->_fire_node;
    EXPECT_TRUE(node.visible);
    ASSERT_EQ(node.transforms.size(), columns.size() * 30u);
    // The bottom cell of the white column stands on the grid: spacing 2.1 cubes per column.
    const glm::vec3 bottom_white = glm::vec3(node.transforms.front()[3]);
    EXPECT_NEAR(bottom_white.x, 2.1f * (24 - 40) * v, 1e-4f);
    EXPECT_NEAR(bottom_white.y, (29.0f * 2.1f - 1.0f) * v, 1e-4f) << "row 20, 29 rows up, is the first cell";

    // On the picture a cube halfway up each column shows its stop of the palette.
    const qxstrain::FireLayout layout{2.1f, 1.0f, 0.02f, -2.0f, glm::vec3(0.0f)};
    const auto column_colour = [&](int column, uint8_t heat) {
        const float k = static_cast<float>(heat) / 255.0f;
        return Mean(pixels, PixelOf(v * qxstrain::fire_cell_position(column, 14, k, layout)), 1);
    };
    const glm::ivec3 white = column_colour(24, 255);
    const glm::ivec3 yellow = column_colour(32, 102);
    const glm::ivec3 orange = column_colour(40, 56);
    const glm::ivec3 red = column_colour(48, 14);
    const glm::ivec3 black = column_colour(56, 12);
    EXPECT_GT(std::min({white.r, white.g, white.b}), 180) << white.r << " " << white.g << " " << white.b;
    EXPECT_GT(std::min(yellow.r, yellow.g), yellow.b + 80) << yellow.r << " " << yellow.g << " " << yellow.b;
    // Orange lies between them: less green than yellow, far more than red.
    EXPECT_LT(orange.g * yellow.r, yellow.g * orange.r - 20 * 255) << orange.r << " " << orange.g << " " << orange.b;
    EXPECT_GT(orange.g, red.g + 80) << orange.r << " " << orange.g << " " << orange.b;
    EXPECT_GT(orange.g, orange.b + 80) << orange.r << " " << orange.g << " " << orange.b;
    EXPECT_GT(red.r, std::max(red.g, red.b) + 60) << red.r << " " << red.g << " " << red.b;
    EXPECT_LT(Luma(black), Luma(red) / 2) << "a heat of 12 is below the red stop: a black cube";

    const Material& material = *_scene->_objects3d.GetNodeMaterial(_scene->_fire_node);
    EXPECT_EQ(material.base_color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.roughness, 0.5f);
    EXPECT_EQ(material.instance_emission_colors.front(), glm::vec3(1.0f));
    EXPECT_EQ(material.instance_base_colors.back(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    // Moved in the object's space, and hidden with its instances kept.
    SetVec3("fire", {0.3f, 0.2f, -0.1f});
    SetHeat({{40, 49, 255}});
    Render();
    ASSERT_EQ(node.transforms.size(), 1u);
    const glm::vec3 moved = glm::vec3(node.transforms.front()[3]);
    EXPECT_NEAR(moved.x, 0.3f, 1e-5f);
    EXPECT_NEAR(moved.y, 0.2f - v, 1e-5f);
    EXPECT_NEAR(moved.z, -0.1f, 1e-5f);
    Set("fireEnable", 0.0f);
    Render();
    EXPECT_FALSE(node.visible);
    EXPECT_FALSE(node.meshes_enabled);
    EXPECT_EQ(node.transforms.size(), 1u);
}

TEST_F(QXSTrainAsciiTextGlTest, TheFireBurnsOnTheClockAndStandsStillWhileThePictureShowsTheSprite) {
    Build(false);
    Set("fireDecay", 0.3f);
    Set("fireDecayTarget", 0.2f);
    Set("fireDecaySpeed", 0.5f);
    Burn(12);
    EXPECT_DOUBLE_EQ(_scene->_ascii_fire->_decay_speed, 0.0005);
    EXPECT_DOUBLE_EQ(_scene->_ascii_fire->_decay_target, static_cast<double>(0.2f));
    const std::vector<glm::mat4> burning = _scene->_fire_node->transforms;
    ASSERT_GT(burning.size(), 100u) << "sixty fire steps light the bottom rows";
    EXPECT_GT(NonEmptyCells(), 100);
    const std::vector<glm::u8vec4> fire = AsciiPicture();
    SaveArtifactPng("qxstrain_ascii_fire", AsciiEngine::kPictureWidth, AsciiEngine::kPictureHeight, fire);
    // Flames stand on the bottom of the picture; its top stays black.
    int bottom_ink = 0;
    int top_ink = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < AsciiEngine::kPictureWidth; ++x) {
            bottom_ink += fire[static_cast<size_t>(y * AsciiEngine::kPictureWidth + x)].r > 100 ? 1 : 0;
            top_ink += fire[static_cast<size_t>((599 - y) * AsciiEngine::kPictureWidth + x)].r > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(bottom_ink, 1000);
    EXPECT_EQ(top_ink, 0);

    // The sprite over the roto-zoom takes the picture: the fire's field, and so the 3D fire, stands still.
    Set("asciiScene", 1.0f);
    Burn(3);
    EXPECT_EQ(_scene->_fire_node->transforms, burning);
    EXPECT_TRUE(_scene->_fire_node->visible);
    EXPECT_EQ(NonEmptyCells(), AsciiEngine::kColumns * AsciiEngine::kRows) << "the tile fills every cell";

    // Not burning, the picture is black and the 3D fire keeps its shape.
    Set("asciiScene", 0.0f);
    Set("fireBurn", 0.0f);
    Burn(3);
    EXPECT_EQ(_scene->_fire_node->transforms, burning);
    EXPECT_EQ(NonEmptyCells(), 0);
}

// The loading's rehearsal comes while the counter runs on: it steps neither the fire nor the
// roto-zoom, so that the show meets both as it would without it.
TEST_F(QXSTrainAsciiTextGlTest, ARehearsalStepsNeitherTheFireNorTheRotoZoom) {
    Build(false);
    Burn(4);
    const auto rehearse = [this] {
        _now_ms += 5 * 16;
        Objects3D::SetDrawHiddenNodes(true);
        Render();
        Objects3D::SetDrawHiddenNodes(false);
    };
    const auto heat = _scene->_ascii_fire->_heat;
    const std::vector<glm::mat4> fire = _scene->_fire_node->transforms;
    rehearse();
    EXPECT_TRUE(_scene->_ascii_fire->_heat == heat);
    EXPECT_EQ(_scene->_fire_node->transforms, fire);

    Set("asciiScene", 1.0f);
    Burn(1);
    const int32_t angle = _scene->_roto_zoom->Angle();
    const int32_t zoom = _scene->_roto_zoom->Zoom();
    rehearse();
    EXPECT_EQ(_scene->_roto_zoom->Angle(), angle);
    EXPECT_EQ(_scene->_roto_zoom->Zoom(), zoom);
}

TEST_F(QXSTrainAsciiTextGlTest, FullScreenTheAsciiPictureFillsTheLargestRectangleOfTheAspectAndTheRestKeepsItsColour) {
    Build(false);
    Set("asciiFullScreen", 1.0f);
    Set("asciiScene", 1.0f);
    // The picture is added to what the window holds, here a dark purple.
    const glm::u8vec4 marker(64, 0, 64, 255);
    _scene->_light_box_node->transforms.clear();
    _scene->_fire_node->transforms.clear();
    struct Window {
        int width;
        int height;
        std::array<int, 4> viewport;
        const char* name;
    };
    // The scene's aspect is 16:9.
    const Window windows[] = {{kW, kH, {0, 0, kW, kH}, "exact"},
                              {480, 216, {48, 0, 384, 216}, "wide"},
                              {384, 300, {0, 42, 384, 216}, "tall"}};
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        const std::vector<glm::u8vec4> pixels = RenderOver(window.width, window.height, glm::vec4(marker) / 255.0f);
        SaveArtifactPng(std::string("qxstrain_ascii_full_screen_") + window.name, window.width, window.height, pixels);
        EXPECT_EQ(_scene->_ascii._viewport, window.viewport);
        const auto [vx, vy, vw, vh] = window.viewport;
        const std::vector<glm::u8vec4> picture = AsciiPicture();
        int outside_kept = 0;
        int outside = 0;
        int inside_matching = 0;
        int inside = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const glm::u8vec4& p = pixels[static_cast<size_t>(y * window.width + x)];
                if (x < vx || x >= vx + vw || y < vy || y >= vy + vh) {
                    ++outside;
                    outside_kept += p == marker ? 1 : 0;
                    continue;
                }
                // The same spot of the renderer's own picture, away from cell edges.
                const int px = (2 * (x - vx) + 1) * AsciiEngine::kPictureWidth / (2 * vw);
                const int py = (2 * (y - vy) + 1) * AsciiEngine::kPictureHeight / (2 * vh);
                if (px % AsciiEngine::kCellWidth == 0 || py % AsciiEngine::kCellHeight == 0) continue;
                const glm::ivec3 expected = glm::min(
                    glm::ivec3(picture[static_cast<size_t>(py * AsciiEngine::kPictureWidth + px)]) + glm::ivec3(marker),
                    glm::ivec3(255));
                ++inside;
                inside_matching += glm::all(glm::lessThanEqual(glm::abs(glm::ivec3(p) - expected), glm::ivec3(48))) ? 1 : 0;
            }
        }
        EXPECT_EQ(outside_kept, outside);
        EXPECT_GT(inside_matching, inside * 85 / 100) << inside_matching << " of " << inside;
    }
    // Nothing of the stage is drawn: no cube of the light box or of the fire was placed.
    EXPECT_TRUE(_scene->_light_box_node->transforms.empty());
    EXPECT_TRUE(_scene->_fire_node->transforms.empty());
}

TEST_F(QXSTrainAsciiTextGlTest, TheTypewriterTypesTheGreetingsCharacterByCharacterAcrossLines) {
    Build(false);
    _scene->_greetings = {"WOBBLERAY", "KETTLEUP", "QUOVAK"};
    Set("textX", 0.05f);
    Set("textY", 0.75f);
    Set("textDistY", -0.2f);
    Set("textSize", 100.0f);
    // Baselines at 450 and 330 of the 600 rows, y upward; letters 100 / 1280 of the width high.
    const auto line_ink = [](const std::vector<glm::u8vec4>& pixels, int line) {
        const int baseline = 450 - 120 * line;
        return RightmostInk(pixels, baseline - 5, baseline + 80);
    };

    Render();
    const std::vector<glm::u8vec4> blank = TextPicture();
    EXPECT_EQ(std::count_if(blank.begin(), blank.end(), IsGreen), 0) << "textProg 0 only clears";

    Set("textProg", 12.0f);
    Render();
    const std::vector<glm::u8vec4> twelve = TextPicture();
    SaveArtifactPng("qxstrain_typewriter_12", QXSTrain::kTextWidth, QXSTrain::kTextHeight, twelve);
    Set("textProg", 17.0f);
    Render();
    const std::vector<glm::u8vec4> seventeen = TextPicture();
    SaveArtifactPng("qxstrain_typewriter_17", QXSTrain::kTextWidth, QXSTrain::kTextHeight, seventeen);

    const int first_full = line_ink(twelve, 0);
    const int second_three = line_ink(twelve, 1);
    const int second_full = line_ink(seventeen, 1);
    EXPECT_GT(first_full, 300) << "nine letters";
    EXPECT_EQ(line_ink(seventeen, 0), first_full);
    EXPECT_GT(second_three, 40);
    // Three of eight letters of a fixed-width face.
    EXPECT_NEAR(static_cast<double>(second_three - 40) / (second_full - 40), 3.0 / 8.0, 0.08);
    EXPECT_EQ(line_ink(twelve, 2), -1);
    EXPECT_EQ(line_ink(seventeen, 2), -1) << "the second line used up the progress";
    // The letters' colour, where a segment is fully covered.
    const auto brightest = *std::max_element(twelve.begin(), twelve.end(),
                                             [](const glm::u8vec4& a, const glm::u8vec4& b) { return a.g < b.g; });
    EXPECT_EQ(brightest, glm::u8vec4(51, 255, 51, 255));

    // The list scrolled by one: the second greeting is typed on the first line.
    Set("textStart", 1.0f);
    Set("textProg", 8.0f);
    Render();
    const std::vector<glm::u8vec4> scrolled = TextPicture();
    EXPECT_EQ(line_ink(scrolled, 0), second_full);
    EXPECT_EQ(line_ink(scrolled, 1), -1);
    Set("textStart", 3.0f);
    Render();
    const std::vector<glm::u8vec4> past = TextPicture();
    EXPECT_EQ(std::count_if(past.begin(), past.end(), IsGreen), 0) << "a start past the list prints nothing";
}

TEST_F(QXSTrainAsciiTextGlTest, TheLaserAddsRaysOfTheGlowPictureAndFadesWithItsAlpha) {
    Build(false);
    // The fire alone: the monitor would stand in front of it, its screen glowing too.
    OnlyActs({"fireEnable"});
    Set("fireBurn", 0.0f);
    Set("fireScale", 4.0f);
    SetHeat({{38, 30, 255}, {39, 30, 255}, {40, 30, 255}, {41, 30, 255}});
    // The fire left of the picture's centre: its rays run out to the left.
    Look({1.5f, 1.0f, 6.0f}, {1.5f, 1.0f, 0.0f});
    const std::vector<glm::u8vec4> off = Render();
    SaveArtifactPng("qxstrain_laser_off", kW, kH, off);
    Set("textLaserOn", 1.0f);
    Set("textLaserIterations", 50.7f);
    Set("textLaserStepSize", 0.95f);
    const std::vector<glm::u8vec4> on = Render();
    SaveArtifactPng("qxstrain_laser_on", kW, kH, on);
    EXPECT_EQ(_scene->_radial_blur->_iterations, 50.0f);
    EXPECT_TRUE(_scene->_radial_blur->_use_iterations);
    EXPECT_EQ(_scene->_radial_blur->_step, 0.95f);
    EXPECT_EQ(_scene->_radial_blur->_texture, _scene->_objects3d._glow_fbo->GetColorTextures().front());

    int darker = 0;
    for (size_t i = 0; i < on.size(); ++i) {
        darker += Luma(glm::ivec3(on[i])) - Luma(glm::ivec3(off[i])) < -2 ? 1 : 0;
    }
    EXPECT_EQ(darker, 0) << "the laser only adds";
    // The rays run from the fire away from the picture's centre; the far side of the centre gets none.
    const glm::ivec2 fire = PixelOf(glm::vec3(0.0f, 0.6f, 0.0f));
    const glm::ivec2 centre(kW / 2, kH / 2);
    const glm::ivec2 ray = fire + (fire - centre) / 5;
    const glm::ivec2 far_side = centre + (centre - fire);
    EXPECT_GT(Luma(Mean(on, ray, 1)), Luma(Mean(off, ray, 1)) + 15);
    EXPECT_EQ(Mean(on, far_side, 1), Mean(off, far_side, 1));

    Set("textLaserAlpha", 0.0f);
    const std::vector<glm::u8vec4> faded = Render();
    int changed = 0;
    for (size_t i = 0; i < faded.size(); ++i) {
        changed += std::abs(Luma(glm::ivec3(faded[i])) - Luma(glm::ivec3(off[i]))) > 2 ? 1 : 0;
    }
    EXPECT_EQ(changed, 0) << "alpha 0 adds nothing";

    _scene->_radial_blur->_use_intensity = true;
    try {
        Render();
        ADD_FAILURE() << "the laser drew with both variants";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Intensity and iterations at the same time not yet supported!");
    }
}

}  // namespace
