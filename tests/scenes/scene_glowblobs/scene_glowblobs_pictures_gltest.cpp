#include "scenes/scene_glowblobs/scene_glowblobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_glowblobs_gl_fixture.h"
#include "support/png_artifact.h"

namespace {

int Luma(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }

// The brightest pixel in a small square around a point.
glm::u8vec4 Brightest(const std::vector<glm::u8vec4>& pixels, const glm::ivec2& centre, int radius) {
    glm::u8vec4 best(0);
    for (int y = std::max(0, centre.y - radius); y <= std::min(GlowBlobsGlTest::kH - 1, centre.y + radius); ++y) {
        for (int x = std::max(0, centre.x - radius); x <= std::min(GlowBlobsGlTest::kW - 1, centre.x + radius); ++x) {
            const glm::u8vec4& p = pixels[static_cast<size_t>(y * GlowBlobsGlTest::kW + x)];
            if (Luma(p) > Luma(best)) best = p;
        }
    }
    return best;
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
        Look(glm::vec3(-14.0f, 13.0f, 38.0f), glm::vec3(4.0f, 4.0f, 0.0f));
        SetVec3("light", glm::vec3(-5.0f, 25.0f, 15.0f));
        Set("lightDrawSize", 0.0f);
    }

    std::vector<glm::u8vec4> Shoot(const std::string& name) {
        std::vector<glm::u8vec4> pixels = Render();
        EXPECT_FALSE(SaveArtifactPng(name, kW, kH, pixels).empty());
        return pixels;
    }
};

TEST_F(GlowBlobsPicturesGlTest, TheStageAtBeatsZeroNinetySevenAndThreeHundred) {
    BuildStage();
    AtBeat(0.0);
    const std::vector<glm::u8vec4> opening = Shoot("scene_glowblobs_beat0");
    // Silent keys leave the blobs faint; nothing has been fired yet.
    const glm::ivec2 blob0 = PixelOf(glm::vec3(0.0f, 2.0f, 0.0f));
    const glm::ivec2 blob1 = PixelOf(glm::vec3(3.0f, 2.0f, 7.5f));
    const glm::ivec2 blob2 = PixelOf(glm::vec3(-7.5f, 2.0f, 3.0f));
    EXPECT_TRUE(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.empty());

    AtBeat(97.0);
    Set("gblbProjSpeed", 12.0f);
    const std::vector<glm::u8vec4> drop = Shoot("scene_glowblobs_beat97");
    // Each blob lights up in its own colour: blue, green, yellow-green.
    const glm::u8vec4 blue = Brightest(drop, blob0, 3);
    const glm::u8vec4 green = Brightest(drop, blob1, 3);
    const glm::u8vec4 lime = Brightest(drop, blob2, 3);
    EXPECT_GT(Luma(blue), Luma(Brightest(opening, blob0, 3)) + 20);
    EXPECT_GT(blue.b, blue.r + 40);
    EXPECT_GT(green.g, green.r + 40);
    EXPECT_GT(green.g, green.b + 40);
    EXPECT_GT(lime.r, lime.b + 40);
    EXPECT_GT(lime.g, lime.b + 40);
    // A red volley in flight: the newest shot pair just ahead of saucer 0.
    EXPECT_EQ(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.size(), 10u);
    const glm::u8vec4 shot = Brightest(drop, PixelOf(glm::vec3(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms[0][3])), 2);
    EXPECT_GT(shot.r, shot.b + 40);

    AtBeat(300.0);
    Set("gblbProjSpeed", 5.0f);
    const std::vector<glm::u8vec4> second_drop = Shoot("scene_glowblobs_beat300");
    // The blue saucer's triple shots, twins, from beats 292 and 296.
    EXPECT_EQ(_scene->_objects3d.GetNode("DazozurProjectileNode")->transforms.size(), 12u);
    EXPECT_TRUE(_scene->_objects3d.GetNode("EvilProjectileNode")->transforms.empty());
    const glm::u8vec4 blue_shot =
        Brightest(second_drop, PixelOf(glm::vec3(_scene->_objects3d.GetNode("DazozurProjectileNode")->transforms[10][3])), 2);
    EXPECT_GT(blue_shot.b, blue_shot.r + 40);
    // The mirrored floor: the blue saucer's image shows below the floor line.
    const glm::ivec2 image = PixelOf(glm::vec3(0.0f, -8.0f, 0.0f));
    EXPECT_GT(CountBright(second_drop, image - glm::ivec2(12, 6), image + glm::ivec2(12, 6), 40), 10);
}

TEST_F(GlowBlobsPicturesGlTest, TheCubeFormationWholeAndBursting) {
    BuildStage();
    Look(glm::vec3(-9.0f, 9.0f, 16.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    Set("cubeEnabled", 1.0f);
    Set("cubeDist", 2.4f);
    Set("cubexDist", 0.3f);
    Set("cubeGlowCubes", 2.0f);
    AtBeat(201.0);
    const std::vector<glm::u8vec4> whole = Shoot("scene_glowblobs_formation");
    const std::vector<glm::vec3>& glow = _scene->_objects3d.GetMaterial("CubeFormersMaterial")->instance_emission_colors;
    // At beat 201 the glowing cubes are those with n + 603 a multiple of 15: 12, 27, ...
    EXPECT_EQ(glow.at(12), glm::vec3(2.0f));
    EXPECT_EQ(glow.at(0), glm::vec3(0.0f));

    Set("cubeExplodeCasing", 1.2f);
    Set("cubeExplodeMain", 0.35f);
    const std::vector<glm::u8vec4> burst = Shoot("scene_glowblobs_formation_burst");
    EXPECT_NE(burst, whole);
    // Bursting spreads the block: the outer parts of the picture gain lit pixels.
    const glm::ivec2 centre = PixelOf(glm::vec3(0.0f));
    const int near_whole = CountBright(whole, centre - glm::ivec2(30), centre + glm::ivec2(30), 60);
    const int near_burst = CountBright(burst, centre - glm::ivec2(30), centre + glm::ivec2(30), 60);
    EXPECT_LT(near_burst, near_whole);
}

TEST_F(GlowBlobsPicturesGlTest, AGreetingOnStage) {
    BuildStage();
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
    // The current greeting's letters stand white in the middle of the picture.
    const glm::ivec2 centre = PixelOf(glm::vec3(0.0f, -1.0f, -5.0f));
    EXPECT_GT(CountBright(greeting, centre - glm::ivec2(120, 20), centre + glm::ivec2(120, 20), 150), 300);
    Set("grtzEnabled", 0.0f);
    const std::vector<glm::u8vec4> without = Render();
    EXPECT_LT(CountBright(without, centre - glm::ivec2(120, 20), centre + glm::ivec2(120, 20), 150), 100);
}

}  // namespace
