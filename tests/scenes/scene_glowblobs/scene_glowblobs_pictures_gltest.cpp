#include "scenes/scene_glowblobs/scene_glowblobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_glowblobs_gl_fixture.h"
#include "support/png_artifact.h"

namespace {

int Luma(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }

bool OnPicture(const glm::ivec2& p) {
    return p.x >= 0 && p.y >= 0 && p.x < GlowBlobsGlTest::kW && p.y < GlowBlobsGlTest::kH;
}

// How many pixels in a rectangle (inclusive corners, clipped) are at least this bright.
int CountBright(const std::vector<glm::u8vec4>& pixels, glm::ivec2 from, glm::ivec2 to, int threshold) {
    int count = 0;
    for (int y = std::max(0, from.y); y <= std::min(GlowBlobsGlTest::kH - 1, to.y); ++y) {
        for (int x = std::max(0, from.x); x <= std::min(GlowBlobsGlTest::kW - 1, to.x); ++x) {
            count += Luma(pixels[static_cast<size_t>(y * GlowBlobsGlTest::kW + x)]) >= threshold ? 1 : 0;
        }
    }
    return count;
}

// The stage as the show opens it: a camera in front of the fleets, looking across the floor, with
// every key of the first note track held around beats 97 and 300 and the clap around 201.
class GlowBlobsPicturesGlTest : public GlowBlobsGlTest {
protected:
    void BuildStage() {
        const std::vector<std::pair<double, double>> around = {{96.9, 97.1}, {299.9, 300.1}};
        Build({around, {{96.9, 97.1}, {200.9, 201.1}, {299.9, 300.1}}, around});
        Look(glm::vec3(-4.0f, 11.0f, 30.0f), glm::vec3(7.0f, 4.5f, 0.0f));
        SetVec3("light", glm::vec3(-5.0f, 25.0f, 15.0f));
        Set("lightDrawSize", 0.0f);
        Set("lightAmbient", 0.25f);
        Set("lightIBL", 0.35f);
        Set("lightExposure", 1.2f);
        Set("sceneGlowIntensity", 0.35f);
        Set("gblbSkyBoxStrength", 0.4f);
        Set("gblbBlendMode", 1.0f);
        Set("gblbRedEngines", 1.5f);
        Set("gblbBlueEngine", 1.5f);
        // The flames build up over many frames of the show; a picture of one frame needs them lit.
        for (int i = 0; i < kFireWarmUp; ++i) {
            _scene->_red_engine_fire.update(i * 0.1);
            _scene->_blue_engine_fire.update(i * 0.1);
        }
    }

    static constexpr int kFireWarmUp = 40;

    std::vector<glm::u8vec4> Shoot(const std::string& name) {
        std::vector<glm::u8vec4> pixels = Render();
        EXPECT_FALSE(SaveArtifactPng(name, kW, kH, pixels).empty());
        return pixels;
    }
};

TEST_F(GlowBlobsPicturesGlTest, TheStageAtBeatsZeroNinetySevenAndThreeHundred) {
    BuildStage();
    AtBeat(0.0);
    Shoot("scene_glowblobs_beat0");
    // Nothing has been fired yet.
    EXPECT_TRUE(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.empty());

    // From higher up, where the flat engine flames show; the keys are silent just before.
    Look(glm::vec3(-2.0f, 22.0f, 30.0f), glm::vec3(8.0f, 4.0f, 0.0f));
    Set("gblbProjSpeed", 12.0f);
    AtBeat(96.5);
    const std::vector<glm::u8vec4> silent = Render();
    AtBeat(97.0);
    const std::vector<glm::u8vec4> drop = Shoot("scene_glowblobs_beat97");
    const glm::ivec2 blob0 = PixelOf(glm::vec3(0.0f, 2.0f, 0.0f));
    const glm::ivec2 blob1 = PixelOf(glm::vec3(3.0f, 2.0f, 7.5f));
    const glm::ivec2 blob2 = PixelOf(glm::vec3(-7.5f, 2.0f, 3.0f));
    // Each blob lights up in its own colour: blue, green, yellow-green.
    const glm::ivec3 blue = Mean(drop, blob0, 3);
    const glm::ivec3 green = Mean(drop, blob1, 3);
    const glm::ivec3 lime = Mean(drop, blob2, 3);
    const glm::ivec3 faint = Mean(silent, blob0, 3);
    EXPECT_GT(blue.r + blue.g + blue.b, faint.r + faint.g + faint.b + 60);
    EXPECT_GT(blue.b, blue.r + 40);
    EXPECT_GT(green.g, green.r + 40);
    EXPECT_GT(green.g, green.b + 40);
    EXPECT_GT(lime.r, lime.b + 20);
    EXPECT_GT(lime.g, lime.b + 40);
    // A red volley in flight: shots of beats 96 to 97, twins, reddish where they are.
    const std::vector<glm::mat4>& red_shots = _scene->_objects3d.GetNode("EvilProjectileNode")->transforms;
    ASSERT_EQ(red_shots.size(), 10u);
    const glm::ivec2 shot = PixelOf(glm::vec3(red_shots[8][3]));
    ASSERT_TRUE(OnPicture(shot));
    EXPECT_GT(Mean(drop, shot, 0).r, Mean(drop, shot, 0).b + 8);

    AtBeat(300.0);
    Look(glm::vec3(-12.0f, 11.0f, 30.0f), glm::vec3(-8.0f, 6.0f, 0.0f));
    Set("gblbProjSpeed", 4.0f);
    const std::vector<glm::u8vec4> second_drop = Shoot("scene_glowblobs_beat300");
    // The blue saucer's triple shots, twins, from beats 292 and 296, and the first of beat 300.
    const std::vector<glm::mat4>& blue_shots = _scene->_objects3d.GetNode("DazozurProjectileNode")->transforms;
    ASSERT_EQ(blue_shots.size(), 14u);
    EXPECT_TRUE(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.empty());
    const glm::ivec2 blue_shot = PixelOf(glm::vec3(blue_shots[10][3]));
    ASSERT_TRUE(OnPicture(blue_shot));
    EXPECT_GT(Mean(second_drop, blue_shot, 0).b, Mean(second_drop, blue_shot, 0).r + 40);
    // The mirrored floor: the blue saucer's image shows below the floor line.
    const glm::ivec2 image = PixelOf(glm::vec3(0.0f, -8.0f, 0.0f));
    EXPECT_GT(CountBright(second_drop, image - glm::ivec2(12, 6), image + glm::ivec2(12, 6), 40), 10);
}

TEST_F(GlowBlobsPicturesGlTest, TheCubeFormationWholeAndBurstingThenAGreetingOnStage) {
    BuildStage();
    Look(glm::vec3(-13.0f, 8.0f, 21.0f), glm::vec3(0.0f, 0.5f, 0.0f));
    Set("cubeEnabled", 1.0f);
    Set("cubeMetallic", 0.5f);
    Set("cubeRoughness", 0.3f);
    Set("cubeDist", 3.0f);
    Set("cubexDist", 0.6f);
    Set("cubeGlowCubes", 2.0f);
    AtBeat(201.0);
    const std::vector<glm::u8vec4> whole = Shoot("scene_glowblobs_formation");
    const std::vector<glm::vec3>& glow = _scene->_objects3d.GetMaterial("CubeFormersMaterial")->instance_emission_colors;
    // At beat 201 the glowing cubes are those with n + 603 a multiple of 15: 12, 27, ...
    EXPECT_EQ(glow.at(12), glm::vec3(2.0f));
    EXPECT_EQ(glow.at(0), glm::vec3(0.0f));

    Set("cubeExplodeCasing", 2.0f);
    Set("cubeExplodeMain", 0.45f);
    const std::vector<glm::u8vec4> burst = Shoot("scene_glowblobs_formation_burst");
    EXPECT_NE(burst, whole);

    // A greeting in front of the sky, without floor and formation.
    Set("cubeEnabled", 0.0f);
    Set("gblbUpsideDown", 0.0f);
    Set("gblbRedsEnabled", 0.0f);
    Look(glm::vec3(0.0f, 4.0f, 78.0f), glm::vec3(0.0f, -1.0f, 0.0f));
    Set("grtzEnabled", 1.0f);
    Set("grtzGreetNum", 2.3f);
    Set("grtzGlowCubes", 0.6f);
    Set("grtzMetallic", 0.2f);
    Set("grtzRoughness", 0.4f);
    AtBeat(120.0);
    const std::vector<glm::u8vec4> greeting = Shoot("scene_glowblobs_greeting");
    // Five bordered slabs of one layer stand on stage, from greeting 2 on.
    const size_t slab = static_cast<size_t>((_scene->_max_greet_width + 2) * 9);
    EXPECT_EQ(_scene->_objects3d.GetNode("GreetzCube")->transforms.size(), 5 * slab);
    Set("grtzEnabled", 0.0f);
    const std::vector<glm::u8vec4> without = Render();
    // The current greeting's letters stand out white over the sky.
    int whiter = 0;
    for (size_t i = 0; i < greeting.size(); ++i) {
        whiter += greeting[i].r > 200 && greeting[i].g > 200 && greeting[i].b > 200 && Luma(without[i]) < 150 ? 1 : 0;
    }
    EXPECT_GT(whiter, 2000);
}

}  // namespace
