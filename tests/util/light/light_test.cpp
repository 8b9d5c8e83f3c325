/*
 * Tests Light without a GL context. They cover its default fields, the shadow bias derived from
 * its near and far planes, the six cube-face views built from its position, and the 90-degree
 * shadow projection. They also check names stored in lower case, the shadow side chosen from a
 * width under size caps, and the fields read from a Music's sync tracks by UpdateFromSync.
 */
#include "util/light/light.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "quellsystem/quellsystem.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "system/audio/manual_output.h"
#include "util/light/to_lower.h"
#include "util/music/music.h"

namespace {

TEST(LightTest, ANewLightHasItsDefaultsAndTheFixedBias) {
    const Light light;
    EXPECT_EQ(light.color, glm::vec3(1.0f));
    EXPECT_EQ(light.intensity, 25.0f);
    EXPECT_EQ(light.range, -1.0f);
    EXPECT_EQ(light.shadowSize, 2048);
    EXPECT_EQ(light.znear, 0.01f);
    EXPECT_EQ(light.zfar, 20.0f);
    EXPECT_EQ(light.type, 1);
    EXPECT_TRUE(light.enabled);
    EXPECT_FALSE(light.shadows);
    // The default bias equals (20 - 0.01) * 2e-6 = 3.998e-5, the distance between the default
    // planes times 2e-6.
    EXPECT_NEAR(light.GetShadowBias(), 3.998e-5f, 1e-10f);
}

TEST(LightTest, TheShadowBiasScalesWithThePlanesAndAPositiveBias) {
    struct Case {
        float bias, znear, zfar, expected;
    };
    const Case cases[] = {
        {10.0f, 0.05f, 100.0f, 1.999e-4f},
        {0.0f, 0.05f, 100.0f, 1.999e-4f},
        {1.0f, 0.0f, 10.0f, 2e-6f},
        {-3.0f, 0.0f, 10.0f, 2e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bias " << c.bias);
        Light light;
        light.shadowBias = c.bias;
        light.SetNearFar(c.znear, c.zfar);
        EXPECT_NEAR(light.GetShadowBias(), c.expected, c.expected * 1e-5f);
    }
}

TEST(LightTest, TheFacesLookAlongTheCubeAxesFromThePosition) {
    Light light;
    // SetPosition also rebuilds view, which the face checks below multiply after faceViews.
    light.SetPosition({2.0f, 3.0f, 4.0f});
    // Face i sees the point one unit along its axis straight ahead, on -z.
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        const glm::vec4 eye_space =
            light.faceViews[static_cast<size_t>(face)] * light.view * glm::vec4(light.position + axes[face], 1.0f);
        EXPECT_NEAR(eye_space.x, 0.0f, 1e-6f);
        EXPECT_NEAR(eye_space.y, 0.0f, 1e-6f);
        EXPECT_NEAR(eye_space.z, -1.0f, 1e-6f);
    }
    // Face 0 has up -y: a point above the axis shows below the centre.
    const glm::vec4 above = light.faceViews[0] * light.view * glm::vec4(3.0f, 4.0f, 4.0f, 1.0f);
    EXPECT_NEAR(above.y, -1.0f, 1e-6f);

    // The 90-degree projection puts the plane's corners on the edges of the face.
    light.SetNearFar(0.5f, 10.0f);
    const glm::vec4 corner = light.shadowProjection * glm::vec4(2.0f, -2.0f, -2.0f, 1.0f);
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-6f);
    EXPECT_NEAR(corner.y / corner.w, -1.0f, 1e-6f);
    const glm::vec4 near_point = light.shadowProjection * glm::vec4(0.0f, 0.0f, -0.5f, 1.0f);
    const glm::vec4 far_point = light.shadowProjection * glm::vec4(0.0f, 0.0f, -10.0f, 1.0f);
    EXPECT_NEAR(near_point.z / near_point.w, -1.0f, 1e-5f);
    EXPECT_NEAR(far_point.z / far_point.w, 1.0f, 1e-5f);
}

TEST(LightTest, NamesAreStoredInLowerCase) {
    Light light;
    light.SetName("Main light");
    EXPECT_EQ(light.name, "main light");
    std::string lowered = "something longer than the source";
    // to_lower writes into an existing string. The longer old contents are fully replaced rather
    // than left as a tail, and digits, spaces and the high byte come through unchanged.
    to_lower(lowered, "MiXeD 42 \xC4");
    EXPECT_EQ(lowered, "mixed 42 \xC4");
    light.SetColor(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(light.color, glm::vec3(0.1f, 0.2f, 0.3f));
}

TEST(LightTest, TheShadowSizeIsThePowerOfTwoCoveringTheWidthUnderTheCaps) {
    struct Case {
        int width;
        int32_t max_cube_map_size;
        int32_t expected;
    };
    // The side is the smallest power of two at or above the width, at least 4 (0 and -5 give 4)
    // and at most 4096 (5000 and 1 << 30). It is also at most the cube map cap, so a cap of 1024
    // gives 1024, yet a cap of 0 still leaves 4.
    const Case cases[] = {
        {1920, 16384, 2048}, {1024, 16384, 1024}, {3, 16384, 4},     {2049, 16384, 4096}, {0, 16384, 4},
        {-5, 16384, 4},      {5000, 16384, 4096}, {1 << 30, 16384, 4096}, {1920, 1024, 1024}, {1920, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " under " << c.max_cube_map_size);
        EXPECT_EQ(shadow_size_for_width(c.width, c.max_cube_map_size), c.expected);
    }
}

TEST(LightTest, UpdateFromSyncReadsTheLightTracks) {
    ScopedWorkDir dir;
    ScopedLooseAssets assets;
    CreateRunSettings(0, 0);
    // Manual audio output lets Music be built here. It is switched back only after the inner scope
    // has destroyed the Music.
    audio::UseManualOutput(true);
    {
        Music music;
        const std::map<std::string, float> tracks = {
            {"lightX", 1.0f}, {"lightY", 2.0f},         {"lightZ", 3.0f},     {"lightH", 0.3f},
            {"lightS", 0.0f}, {"lightL", 0.5f},         {"lightIntensity", 7.0f}, {"lightRange", 12.0f},
        };
        for (const auto& [name, value] : tracks) music.AddSyncTrack(name, value, false);
        Light light;
        // Passing 50 sets the planes to 0.05 and 100.
        Light::UpdateFromSync(light, 50.0f, music);
        EXPECT_NEAR(light.znear, 0.05f, 1e-7f);
        EXPECT_EQ(light.zfar, 100.0f);
        EXPECT_EQ(light.position, glm::vec3(1.0f, 2.0f, 3.0f));
        // The view matrix takes the light's own position to the origin.
        EXPECT_EQ(light.view * glm::vec4(1.0f, 2.0f, 3.0f, 1.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        // Saturation 0 makes the hue irrelevant, so lightness 0.5 gives a grey of 0.5 in every
        // channel.
        EXPECT_EQ(light.color, glm::vec3(0.5f));
        EXPECT_EQ(light.intensity, 7.0f);
        EXPECT_EQ(light.range, 12.0f);
        EXPECT_NEAR(light.GetShadowBias(), 99.95f * 2e-6f, 1e-9f);
    }
    audio::UseManualOutput(false);
}

}  // namespace
