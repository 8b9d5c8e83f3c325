/*
 * Tests of update_camera and update_shared_camera, which copy the camera's sync tracks from a
 * Music object into a Camera, and of hsl_to_rgb. The fixture starts Music on a millisecond clock
 * that the test drives, with manual audio output. It registers every camera track as a plain value
 * whose default the test overwrites through Set, and AdvanceTo moves the clock and lets Music
 * update its position. The tests check eye, target, up, roll, field of view, the seeded shake, the
 * focus settings, and how far an update gets when a track is missing.
 */
#include "util/camera/camera_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <map>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "quellsystem/quellsystem.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/clock.h"
#include "system/os_linux/crt_random.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/music/music.h"

namespace {

// The camera's common tracks with the scene manager's defaults.
const std::map<std::string, float> kCameraTracks = {
    {"cameraEyeX", 15.0f},         {"cameraEyeY", 15.0f},        {"cameraEyeZ", 15.0f},
    {"cameraDstX", 0.0f},          {"cameraDstY", 0.0f},         {"cameraDstZ", 0.0f},
    {"cameraUpX", 0.0f},           {"cameraUpY", 1.0f},          {"cameraUpZ", 0.0f},
    {"cameraFoV", 45.0f},          {"cameraShake", 0.0f},        {"cameraRoll", 0.0f},
    {"cameraFocusEnable", 0.0f},   {"cameraFocusDebug", 0.0f},   {"cameraFocusPoint", 0.2f},
    {"cameraFocusRange", 0.1f},    {"cameraFocusFalloff", 2.0f}, {"cameraFocusSamples", 35.0f},
    {"cameraFocusScale", 1.0f},
};

// Compares exact bytes, so two shakes match only if the random draws were identical, with no
// tolerance.
bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// The silent clock on a millisecond counter the test moves, with the camera tracks registered as
// plain values the test sets.
class CameraControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateRunSettings(0, 0);
        audio::UseManualOutput(true);
        os::ClockSource clocks;
        // The clock reports _tick; starting at 5000, AdvanceTo(5250) puts the music at position
        // 250, as the shake test checks.
        clocks.tick_count_ms = [this] { return _tick; };
        os::SetClockSource(clocks);
        _music = std::make_unique<Music>();
        for (const auto& [name, value] : kCameraTracks) _music->AddSyncTrack(name, value, false);
        _music->Start();
    }
    void TearDown() override {
        // The music is released first, while the test clock and manual output are still in place.
        _music.reset();
        os::ResetClockSource();
        audio::UseManualOutput(false);
    }

    void Set(const std::string& name, float value) {
        // Sets the default value of every sync value with that name; an unknown name changes
        // nothing.
        for (SyncValue& sync : _music->_sync_values) {
            if (sync.name == name) sync.default_value = value;
        }
    }
    void AdvanceTo(uint64_t tick) {
        _tick = tick;
        // Music picks up the new tick only in Update.
        _music->Update();
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    uint64_t _tick = 5000;
    std::unique_ptr<Music> _music;
};

TEST_F(CameraControlTest, TheCameraFollowsTheTracks) {
    Set("cameraEyeX", 1.0f);
    Set("cameraEyeY", 2.0f);
    Set("cameraEyeZ", 3.0f);
    Set("cameraDstX", -1.0f);
    Set("cameraDstZ", -4.0f);
    Set("cameraUpX", 0.0f);
    Set("cameraUpY", 0.0f);
    // The up track need not be unit length or square to the view; (0, 0, 2) is passed as it is.
    Set("cameraUpZ", 2.0f);
    Set("cameraFoV", 70.0f);
    Camera camera;
    // Near and far are not camera tracks, so they come from this call and the update keeps them.
    camera.SetNearFar(1.0f, 50.0f);
    update_camera(camera, *_music);
    EXPECT_EQ(camera.eye, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(camera.target, glm::vec3(-1.0f, 0.0f, -4.0f));
    // Roll 0 still rebuilds up square to the viewing direction; the view is the same within rounding.
    const glm::mat4 view = look_at(camera.eye, camera.target, glm::vec3(0.0f, 0.0f, 2.0f));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(camera.view[c][r], view[c][r], 1e-6f) << c << "," << r;
    }
    EXPECT_EQ(camera.yfov, 70.0f);
    EXPECT_EQ(camera.znear, 1.0f);
    EXPECT_EQ(camera.zfar, 50.0f);

    // The roll is absolute: every frame starts again from the up track.
    Set("cameraEyeX", 0.0f);
    Set("cameraEyeY", 0.0f);
    Set("cameraEyeZ", 0.0f);
    Set("cameraDstX", 0.0f);
    Set("cameraDstZ", -1.0f);
    Set("cameraUpY", 1.0f);
    Set("cameraUpZ", 0.0f);
    // Two rounds of 0 and then 90 degrees: if rolls added up, the second round would start from
    // the rolled up vector.
    for (int frame = 0; frame < 2; ++frame) {
        Set("cameraRoll", 0.0f);
        update_camera(camera, *_music);
        EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
        Set("cameraRoll", 90.0f);
        update_camera(camera, *_music);
        // Looking from the origin down -z with up +y, a 90 degree roll turns up to +x.
        EXPECT_NEAR(camera.up.x, 1.0f, 1e-6f);
        EXPECT_NEAR(camera.up.y, 0.0f, 1e-6f);
        EXPECT_NEAR(camera.up.z, 0.0f, 1e-6f);
    }
}

TEST_F(CameraControlTest, TheShakeRepeatsAtTheSamePositionAndEveryFrameReseeds) {
    Set("cameraShake", 0.5f);
    Camera camera;
    // 250 ms after the start tick.
    AdvanceTo(5250);
    ASSERT_EQ(_music->GetRawPosition(), 250);
    update_camera(camera, *_music);
    const glm::vec3 first = camera.shake;
    // The shake lies inside the ball whose radius is cameraShake, here 0.5.
    EXPECT_GT(glm::length(first), 0.0f);
    EXPECT_LE(glm::length(first), 0.5f);
    // The shake is the generator's ball point for the position as seed.
    os::srand(250);
    EXPECT_TRUE(SameBits(first, os::ballRand(0.5f)));

    // Whatever drew from the generator in between, the same position shows the same shake.
    for (int i = 0; i < 17; ++i) os::rand();
    Camera other;
    update_camera(other, *_music);
    EXPECT_TRUE(SameBits(other.shake, first));

    // A paused silent clock stands still, and so does the shake.
    _music->TogglePause();
    // While paused, the tick's jump to 9000 does not move the position, so the reseed repeats the
    // same shake.
    AdvanceTo(9000);
    update_camera(camera, *_music);
    EXPECT_TRUE(SameBits(camera.shake, first));
    _music->TogglePause();
    AdvanceTo(9040);
    update_camera(camera, *_music);
    // After unpausing, the position moves on and the shake changes.
    EXPECT_FALSE(SameBits(camera.shake, first));

    // No shake draws nothing but still starts the frame's sequence from the position.
    for (const float none : {0.0f, -1.0f}) {
        Set("cameraShake", none);
        // An unrelated seed first, to show that update_camera replaces it.
        os::srand(12345);
        update_camera(camera, *_music);
        EXPECT_EQ(camera.shake, glm::vec3(0.0f));
        const int next = os::rand();
        os::srand(static_cast<unsigned>(_music->GetRawPosition()));
        // The first draw after the update equals the first draw after srand(position), so the
        // update seeded from the position and drew nothing.
        EXPECT_EQ(next, os::rand());
    }
}

TEST_F(CameraControlTest, TheFocusSettingsFollowTheirTracks) {
    struct Case {
        float enable, samples;
        bool enabled;
        int32_t sample_count;
    };
    // Focus turns on only above 0.5, so 0.5 stays off and 0.51 is on. Samples are cut toward zero:
    // 35.9 gives 35 and -1.5 gives -1.
    const Case cases[] = {
        {0.5f, 35.9f, false, 35},
        {0.51f, -1.5f, true, -1},
        {0.0f, 0.0f, false, 0},
    };
    Set("cameraFocusPoint", 0.7f);
    Set("cameraFocusRange", 0.3f);
    Set("cameraFocusFalloff", 4.0f);
    Set("cameraFocusDebug", 1.0f);
    Set("cameraFocusScale", 2.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enable << " / " << c.samples);
        Set("cameraFocusEnable", c.enable);
        Set("cameraFocusSamples", c.samples);
        auto camera = std::make_shared<Camera>();
        // No key is held, the input is default and the step is 1.0; only the fields driven by sync
        // values are checked.
        const bool keys[512] = {};
        update_shared_camera(camera, keys, InputState{}, 1.0f, *_music);
        EXPECT_EQ(camera->focusEnable, c.enabled);
        EXPECT_EQ(camera->focusSamples, c.sample_count);
        EXPECT_EQ(camera->focusPoint, 0.7f);
        EXPECT_EQ(camera->focusRange, 0.3f);
        EXPECT_EQ(camera->focusFalloff, 4.0f);
        EXPECT_EQ(camera->focusDebug, 1.0f);
        EXPECT_EQ(camera->focusScale, 2.5f);
    }
}

TEST_F(CameraControlTest, AMissingTrackThrowsAfterTheStepsBeforeIt) {
    // Removes the cameraShake track, so the update fails when it reaches that track.
    _music->_sync_values.erase(std::remove_if(_music->_sync_values.begin(), _music->_sync_values.end(),
                                              [](const SyncValue& v) { return v.name == "cameraShake"; }),
                               _music->_sync_values.end());
    Set("cameraFoV", 60.0f);
    Camera camera;
    try {
        update_camera(camera, *_music);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message names the missing track.
        EXPECT_STREQ(e.what(), "Can't find sync value for cameraShake");
    }
    // The steps before the shake have run: the field of view is 60 and the eye holds the 15
    // default.
    EXPECT_EQ(camera.yfov, 60.0f);
    EXPECT_EQ(camera.eye, glm::vec3(15.0f));
    // The focus falloff is still 0.3, not the track's 2.0, so the focus steps come after the shake
    // and did not run.
    EXPECT_EQ(camera.focusFalloff, 0.3f);
}

TEST(HslToRgbTest, ConvertsWrapsAndClamps) {
    struct Case {
        glm::vec3 hsl;
        glm::vec3 rgb;
    };
    // Hue wraps, so 1.0, 1.25 and -0.25 equal 0, 0.25 and 0.75. Saturation above 1 acts as 1, a
    // lightness of -1 gives black, and zero or NaN saturation gives a grey equal to the lightness.
    // For (0, 0.5, 0.75) the chroma is (1 - |2 * 0.75 - 1|) * 0.5 = 0.25, so red is 0.75 + 0.125 =
    // 0.875 and the others are 0.75 - 0.125 = 0.625.
    const Case cases[] = {
        {{0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}},
        {{1.0f / 3.0f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f}},
        {{0.5f, 1.0f, 0.5f}, {0.0f, 1.0f, 1.0f}},
        {{2.0f / 3.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 1.0f}},
        {{1.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.5f, 0.75f}, {0.875f, 0.625f, 0.625f}},
        {{0.3f, 0.0f, 0.4f}, {0.4f, 0.4f, 0.4f}},
        {{0.7f, 2.0f, 0.5f}, hsl_to_rgb({0.7f, 1.0f, 0.5f})},
        {{0.7f, 0.5f, -1.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.7f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f}},
        {{0.2f, std::nanf(""), 0.6f}, {0.6f, 0.6f, 0.6f}},
        {{1.25f, 1.0f, 0.5f}, hsl_to_rgb({0.25f, 1.0f, 0.5f})},
        {{-0.25f, 1.0f, 0.5f}, hsl_to_rgb({0.75f, 1.0f, 0.5f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hsl.x << ", " << c.hsl.y << ", " << c.hsl.z);
        const glm::vec3 rgb = hsl_to_rgb(c.hsl);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-6f) << "channel " << i;
    }
}

}  // namespace
