#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/qxstrain_gl_fixture.h"
#include "support/png_artifact.h"
#include "util/fbo/fbo.h"
#include "util/texture/texture.h"

namespace {

// The CRT monitor of QXSTrain at its default size (a hundredth of the model, under a unit tall).
class QXSTrainCrtGlTest : public QXSTrainGlTest {
protected:
    void BuildMonitor() {
        Build(false);
        OnlyActs({"crtmEnabled"});
        Set("lightIntensity", 150.0f);
    }

    // The world's lowest point of the placed monitor, and the screen's centre.
    float Base() {
        glm::vec3 lo;
        glm::vec3 hi;
        _scene->_objects3d.GetBoundingBox("crt", lo, hi);
        return lo.y;
    }
    glm::vec3 ScreenCentre() { return glm::vec3(WorldOf("crt_screen")[3]); }

    // The camera in front of the screen at rest, a little above it, seeing the monitor hop.
    void LookAtScreen() {
        Set("crtmSinProg", 0.0f);
        Render();
        const glm::vec3 screen = ScreenCentre();
        Look(screen + glm::vec3(3.2f, 1.2f, 0.0f), screen + glm::vec3(0.0f, 0.9f, 0.0f));
    }

    Material& Screen() { return NodeMaterial("crt_screen"); }
};

int Difference(const glm::ivec3& a, const glm::ivec3& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(QXSTrainCrtGlTest, InitHangsADarkScreenInFrontUnderTheMonitor) {
    Build(false);
    SceneNode& screen = Node("crt_screen");
    EXPECT_EQ(Node("crt").children.back(), static_cast<uint32_t>(screen.index));
    EXPECT_EQ(screen.parent, Node("crt").index);
    // In front of the model on x, as wide as three quarters of its depth.
    glm::vec3 lo;
    glm::vec3 hi;
    _scene->_objects3d.GetBoundingBox("crt_screen", lo, hi);
    glm::vec3 model_lo;
    glm::vec3 model_hi;
    // The model alone, unplaced, as Init measured it.
    screen.visible = false;
    Node("crt").transforms.front() = glm::mat4(1.0f);
    _scene->_objects3d.GetBoundingBox("crt", model_lo, model_hi);
    EXPECT_NEAR(screen.transforms.front()[3].x, model_hi.x * 0.833f, 1e-3f);
    EXPECT_NEAR(hi.z - lo.z, (model_hi.z - model_lo.z) * 0.75f, 1e-3f);
    const Material& material = Screen();
    EXPECT_EQ(material.base_color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(material.roughness, 1.0f);
    EXPECT_EQ(material.metallic, 0.0f);
    EXPECT_EQ(material.base_color_texture, nullptr);
}

TEST_F(QXSTrainCrtGlTest, EachWholeUnitOfTheHopLiftsTheMonitorOnceUpToItsHeight) {
    BuildMonitor();
    // The roto-zoom lights the screen, to find it on the picture.
    Set("asciiScene", 1.0f);
    Set("crtmY", 0.5f);
    LookAtScreen();
    struct Case {
        float phase;
        float height;
        float lift;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 2.0f}, {1.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {2.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Set("crtmSinProg", c.phase);
        Set("crtmSinHeight", c.height);
        Render();
        EXPECT_NEAR(Base(), 0.5f + c.lift, 1e-4f) << "phase " << c.phase;
    }

    Set("crtmSinHeight", 2.0f);
    Set("crtmSinProg", 0.0f);
    const std::vector<glm::u8vec4> rest = Render();
    const glm::ivec2 rest_screen = PixelOf(ScreenCentre());
    Set("crtmSinProg", 0.5f);
    const std::vector<glm::u8vec4> hop = Render();
    const glm::ivec2 hop_screen = PixelOf(ScreenCentre());
    SaveArtifactPng("qxstrain_crt_rest", kW, kH, rest);
    SaveArtifactPng("qxstrain_crt_hop", kW, kH, hop);
    ASSERT_GT(hop_screen.y, rest_screen.y + 20) << "two units up on the picture";
    // The screen left its place and showed up two units higher.
    EXPECT_GT(Difference(Mean(rest, rest_screen, 2), Mean(hop, rest_screen, 2)), 30);
    EXPECT_GT(Difference(Mean(rest, hop_screen, 2), Mean(hop, hop_screen, 2)), 30);
}

TEST_F(QXSTrainCrtGlTest, TheScreenSwitchesBetweenOffTheAsciiPictureAndTheTypewriterText) {
    BuildMonitor();
    // A colourful roto-zoom for the ASCII picture; large green letters for the text.
    Set("asciiScene", 1.0f);
    Set("textX", 0.05f);
    Set("textY", 0.5f);
    Set("textSize", 200.0f);
    Set("textProg", 40.0f);
    LookAtScreen();
    Set("crtmSinProg", 0.0f);

    Set("crtsEnable", 1.0f);
    const std::vector<glm::u8vec4> ascii = Render();
    EXPECT_TRUE(Node("crt_screen").visible);
    const std::shared_ptr<Texture> ascii_texture = _scene->_ascii._fbo->GetColorTextures().at(0);
    EXPECT_EQ(Screen().base_color_texture, ascii_texture);
    EXPECT_EQ(Screen().emissive_texture, ascii_texture);
    EXPECT_EQ(Screen().base_color, glm::vec4(1.0f));
    EXPECT_EQ(Screen().emissive_color, glm::vec3(1.0f));

    Set("crtsEnable", 2.0f);
    const std::vector<glm::u8vec4> text = Render();
    const std::shared_ptr<Texture> text_texture = _scene->_text_fbo->GetColorTextures().at(0);
    EXPECT_EQ(Screen().base_color_texture, text_texture);
    EXPECT_EQ(Screen().emissive_texture, text_texture);

    Set("crtsEnable", 0.5f);
    const std::vector<glm::u8vec4> off = Render();
    EXPECT_FALSE(Node("crt_screen").visible);
    EXPECT_FALSE(Node("crt_screen").meshes_enabled);
    EXPECT_EQ(Screen().emissive_texture, text_texture) << "a hidden screen keeps its last picture";

    SaveArtifactPng("qxstrain_crt_screen_ascii", kW, kH, ascii);
    SaveArtifactPng("qxstrain_crt_screen_text", kW, kH, text);
    SaveArtifactPng("qxstrain_crt_screen_off", kW, kH, off);
    const glm::ivec2 centre = PixelOf(ScreenCentre());
    const glm::ivec3 on_ascii = Mean(ascii, centre, 6);
    const glm::ivec3 on_text = Mean(text, centre, 6);
    const glm::ivec3 on_off = Mean(off, centre, 6);
    EXPECT_GT(Difference(on_ascii, on_off), 40) << "the picture shows over the tube";
    EXPECT_GT(Difference(on_text, on_off), 40);
    EXPECT_GT(Difference(on_ascii, on_text), 40) << "each source its own picture";
    EXPECT_GT(on_text.g, on_text.r + 20) << "green letters";
}

// The loading's rehearsal may meet the monitor dark or away: either way it draws the screen lit by
// each picture, so that switching the monitor on later in the show builds nothing.
TEST_F(QXSTrainCrtGlTest, ARehearsalWithTheScreenDarkOrAwayBuildsTheProgramOfALitScreen) {
    for (const char* away : {"crtsEnable", "crtmEnabled"}) {
        SCOPED_TRACE(away);
        BuildMonitor();
        Set("crtsEnable", 1.0f);
        Set(away, 0.0f);
        const size_t rehearsed = RenderRehearsal(*_scene, *_target, _scene->_objects3d);
        EXPECT_FALSE(Node("crt_screen").visible && Node("crt").visible);
        // The typewriter's framebuffer is not the ASCII picture's: the rehearsal ends on that look.
        EXPECT_EQ(Screen().emissive_texture, _scene->_text_fbo->GetColorTextures().at(0));

        Set("crtmEnabled", 1.0f);
        for (float picture : {1.0f, 2.0f}) {
            Set("crtsEnable", picture);
            Render();
            EXPECT_TRUE(Node("crt_screen").visible);
            EXPECT_EQ(_scene->_objects3d._render_context.GetShaderCount(), rehearsed) << "picture " << picture;
        }
    }
}

TEST_F(QXSTrainCrtGlTest, TurnedOffTheMonitorHidesAndKeepsItsPlace) {
    BuildMonitor();
    SetVec3("crtm", {1.0f, 2.0f, 3.0f});
    Set("crtmRotate", 3.14f);
    Render();
    const glm::mat4 placed = Node("crt").transforms.front();
    // About half a turn about x, in radians: the model's up points down.
    EXPECT_LT(glm::normalize(glm::vec3(placed[1])).y, -0.99f);
    Set("crtmEnabled", 0.0f);
    Set("crtmX", 9.0f);
    Render();
    EXPECT_FALSE(Node("crt").visible);
    EXPECT_FALSE(Node("crt").meshes_enabled);
    EXPECT_EQ(Node("crt").transforms.front(), placed);
}

}  // namespace
