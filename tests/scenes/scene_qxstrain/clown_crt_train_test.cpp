/*
 * Tests the qxstrain helpers that turn scene parameters into model matrices and into a choice of
 * screen picture, with no GL context. Points and directions are pushed through the returned
 * matrices. Apply treats a vector as a point (w 1), so translation counts. Turn treats it as a
 * direction (w 0), so only rotation and scale show. The clown grid layout, the monitor's hop and
 * turns, the screen's tilt, the picture thresholds and a scaled placement are each checked against
 * worked values.
 */
#include "scenes/scene_qxstrain/clown_crt_train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace {

using qxstrain::ClownGrid;
using qxstrain::CrtPicture;
using qxstrain::CrtPose;

glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }
glm::vec3 Turn(const glm::mat4& m, const glm::vec3& d) { return glm::vec3(m * glm::vec4(d, 0.0f)); }

TEST(QXSTrainClownGridTest, ClownsStandCentredOnTheGridColumnByColumn) {
    struct Case {
        const char* name;
        ClownGrid grid;
        // x, z of each clown in order.
        std::vector<glm::vec2> places;
    };
    // The fields run centre, scale, columns, rows, spacing, turn. Three columns of spacing 5
    // around x 3.9 sit at -1.1, 3.9 and 8.9. In the fractional case the first column starts (1.5 -
    // 1) / 2 x 2 = 0.5 left of centre and two columns are placed, at -0.5 and 1.5, so the layout
    // is not symmetric.
    const Case cases[] = {
        {"the defaults: one clown on the centre", {{3.9f, 0.0f, 0.0f}, 0.1f, 1.0f, 1.0f, 5.0f, 0.0f}, {{3.9f, 0.0f}}},
        {"three across from x 3.9", {{3.9f, 0.0f, 0.0f}, 0.1f, 3.0f, 1.0f, 5.0f, 0.0f},
         {{-1.1f, 0.0f}, {3.9f, 0.0f}, {8.9f, 0.0f}}},
        {"two by two around z 10, rows inside columns", {{0.0f, 0.0f, 10.0f}, 0.1f, 2.0f, 2.0f, 4.0f, 0.0f},
         {{-2.0f, 8.0f}, {-2.0f, 12.0f}, {2.0f, 8.0f}, {2.0f, 12.0f}}},
        {"a fractional count adds a column off centre", {{0.0f, 0.0f, 0.0f}, 0.1f, 1.5f, 1.0f, 2.0f, 0.0f},
         {{-0.5f, 0.0f}, {1.5f, 0.0f}}},
        {"no columns, no clown", {{3.9f, 0.0f, 0.0f}, 0.1f, 0.0f, 1.0f, 5.0f, 0.0f}, {}},
        {"no rows, no clown", {{3.9f, 0.0f, 0.0f}, 0.1f, 3.0f, 0.0f, 5.0f, 0.0f}, {}},
        {"a negative count, no clown", {{3.9f, 0.0f, 0.0f}, 0.1f, -2.0f, 1.0f, 5.0f, 0.0f}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<glm::mat4> clowns = qxstrain::clown_instances(c.grid);
        ASSERT_EQ(clowns.size(), c.places.size()) << c.name;
        for (size_t i = 0; i < clowns.size(); ++i) {
            EXPECT_NEAR(clowns[i][3].x, c.places[i].x, 1e-5f) << c.name << ", clown " << i;
            EXPECT_NEAR(clowns[i][3].z, c.places[i].y, 1e-5f) << c.name << ", clown " << i;
            // Every clown stays at the height of the grid's centre.
            EXPECT_EQ(clowns[i][3].y, c.grid.centre.y) << c.name << ", clown " << i;
        }
    }
}

TEST(QXSTrainClownGridTest, EachClownIsScaledThenTurnedAboutTheVerticalAxisInPlace) {
    // Degrees times pi / 180: half_turn is about pi radians.
    const float half_turn = 180.0f * 0.017453292f;
    const std::vector<glm::mat4> clowns =
        qxstrain::clown_instances({{1.0f, 2.0f, 3.0f}, 0.1f, 2.0f, 1.0f, 10.0f, half_turn});
    ASSERT_EQ(clowns.size(), 2u);
    for (const glm::mat4& m : clowns) {
        const glm::vec3 origin = Apply(m, glm::vec3(0.0f));
        // Half a turn: the clown's +x and +z point back, its height stays up, all a tenth in size.
        EXPECT_NEAR(glm::distance(Apply(m, {1.0f, 0.0f, 0.0f}) - origin, glm::vec3(-0.1f, 0.0f, 0.0f)), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(Apply(m, {0.0f, 0.0f, 1.0f}) - origin, glm::vec3(0.0f, 0.0f, -0.1f)), 0.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(Apply(m, {0.0f, 1.0f, 0.0f}) - origin, glm::vec3(0.0f, 0.1f, 0.0f)), 0.0f, 1e-6f);
        // Turning and scaling happen about the clown's own origin, which keeps the centre's y of
        // 2.
        EXPECT_EQ(origin.y, 2.0f);
    }
    EXPECT_NEAR(clowns[0][3].x, -4.0f, 1e-5f) << "the turn does not move the grid";
    EXPECT_NEAR(clowns[1][3].x, 6.0f, 1e-5f);
}

TEST(QXSTrainCrtTest, EachWholeUnitOfTheHopLiftsTheMonitorsBaseAlongHalfASineWave) {
    // A model whose base lies below its origin and whose box is not centred.
    const glm::vec3 lo(-1.0f, -0.5f, -2.0f);
    const glm::vec3 hi(3.0f, 1.5f, 2.0f);
    struct Case {
        const char* name;
        glm::vec3 position;
        float scale;
        float phase;
        float height;
        float base;
    };
    // The expected bases match height x |sin(pi x phase)|: a quarter hop of height 2 gives 2
    // sin(pi / 4), about 1.414, and any whole phase gives 0. In the last case lo.y lands at
    // position y 3 plus the hop of 2, so 5, whatever the scale.
    const Case cases[] = {
        {"no hop: the base on the ground", {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f, 0.0f},
        {"half a hop of height 2 is 2 up", {0.0f, 0.0f, 0.0f}, 1.0f, 0.5f, 2.0f, 2.0f},
        {"one whole hop is back down", {0.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 2.0f, 0.0f},
        {"two whole hops are back down", {0.0f, 0.0f, 0.0f}, 1.0f, 2.0f, 2.0f, 0.0f},
        {"a quarter hop", {0.0f, 0.0f, 0.0f}, 1.0f, 0.25f, 2.0f, 2.0f * std::sin(0.25f * 3.1415927f)},
        {"the second hop's top", {0.0f, 0.0f, 0.0f}, 1.0f, 1.5f, 2.0f, 2.0f},
        {"a negative phase hops the same way", {0.0f, 0.0f, 0.0f}, 1.0f, -0.5f, 2.0f, 2.0f},
        {"on a height and scaled to hundredths", {0.0f, 3.0f, 0.0f}, 0.01f, 0.5f, 2.0f, 5.0f},
    };
    for (const Case& c : cases) {
        const glm::mat4 m = qxstrain::crt_transform({c.position, c.scale, glm::vec3(0.0f), c.phase, c.height}, lo, hi);
        // The model's base point (0, lo.y, 0) goes through the matrix, so the lift that puts lo.y
        // on the ground is part of the check.
        EXPECT_NEAR(Apply(m, glm::vec3(0.0f, lo.y, 0.0f)).y, c.base, 1e-5f) << c.name;
        // Sideways it moves by half the box's width and depth, scaled.
        EXPECT_NEAR(m[3].x, 2.0f * c.scale + c.position.x, 1e-5f) << c.name;
        // x runs from -1 to 3 and z from -2 to 2, both 4 wide, so half of each is 2 and the
        // offsets are 2 x scale.
        EXPECT_NEAR(m[3].z, 2.0f * c.scale + c.position.z, 1e-5f) << c.name;
        // The model's x axis keeps the length of the scale; the hop and the offsets do not stretch
        // it.
        EXPECT_NEAR(glm::length(Turn(m, {1.0f, 0.0f, 0.0f})), c.scale, 1e-6f) << c.name;
    }
}

TEST(QXSTrainCrtTest, TurnsAreInRadiansAppliedAboutXThenYThenZOfTheModel) {
    const glm::vec3 lo(-1.0f);
    const glm::vec3 hi(1.0f);
    // A unit box centred on the origin with no position: Turn drops any translation, so only the
    // rotation is seen.
    const auto turned = [&](const glm::vec3& radians, const glm::vec3& d) {
        return Turn(qxstrain::crt_transform({glm::vec3(0.0f), 1.0f, radians, 0.0f, 1.0f}, lo, hi), d);
    };
    // 3.14 about x is about half a turn: up becomes down.
    EXPECT_NEAR(glm::distance(turned({3.14f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}), glm::vec3(0.0f, -1.0f, 0.0f)), 0.0f, 2e-3f);
    // A quarter about x and about y: the model's x goes through y's turn first, to -z, then up.
    const float quarter = 1.5707964f;
    EXPECT_NEAR(glm::distance(turned({quarter, quarter, 0.0f}, {1.0f, 0.0f, 0.0f}), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f,
                1e-5f);
    // About y and z: z's turn comes first and lifts x to y, which y's turn keeps.
    EXPECT_NEAR(glm::distance(turned({0.0f, quarter, quarter}, {1.0f, 0.0f, 0.0f}), glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f,
                1e-5f);
}

TEST(QXSTrainCrtTest, TheScreenStandsUpAcrossTheXAxisLeaningBackALittle) {
    const glm::mat4 m = qxstrain::crt_screen_transform();
    EXPECT_NEAR(glm::distance(Turn(m, {1.0f, 0.0f, 0.0f}), glm::vec3(0.0f, 0.0f, -1.0f)), 0.0f, 1e-6f) << "full width along z";
    const glm::vec3 up = Turn(m, {0.0f, 0.0f, 1.0f});
    // 0.95 sin(0.075) is about 0.071, which falls inside the -0.08 to -0.05 window checked for the
    // lean.
    EXPECT_NEAR(up.y, 0.95f * std::cos(0.075f), 1e-5f) << "a little short of full height";
    EXPECT_LT(up.x, -0.05f) << "the top leans back";
    EXPECT_GT(up.x, -0.08f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
    EXPECT_EQ(m[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "turned in place";
}

TEST(QXSTrainCrtTest, TheScreenShowsNothingTheAsciiPictureOrTheText) {
    struct Case {
        float screen;
        CrtPicture picture;
    };
    // Values up to 0.5 show nothing, values above 0.5 up to 1.5 the ASCII picture, and values
    // above 1.5 the text; the cases sit on both sides of each bound.
    const Case cases[] = {
        {-1.0f, CrtPicture::Off},  {0.0f, CrtPicture::Off},   {0.5f, CrtPicture::Off},  {0.51f, CrtPicture::Ascii},
        {1.0f, CrtPicture::Ascii}, {1.5f, CrtPicture::Ascii}, {1.51f, CrtPicture::Text}, {2.0f, CrtPicture::Text},
    };
    for (const Case& c : cases) EXPECT_EQ(qxstrain::crt_picture(c.screen), c.picture) << c.screen;
}

TEST(QXSTrainPlacementTest, MovesToThePositionAndScalesAboutIt) {
    const glm::mat4 m = qxstrain::scaled_placement({3.9f, 3.9f, 0.0f}, 0.2f);
    EXPECT_EQ(Apply(m, glm::vec3(0.0f)), glm::vec3(3.9f, 3.9f, 0.0f));
    // The scale applies before the move: (10, -5, 1) x 0.2 = (2, -1, 0.2), plus (3.9, 3.9, 0)
    // gives (5.9, 2.9, 0.2).
    EXPECT_NEAR(glm::distance(Apply(m, {10.0f, -5.0f, 1.0f}), glm::vec3(5.9f, 2.9f, 0.2f)), 0.0f, 1e-6f);
}

}  // namespace
