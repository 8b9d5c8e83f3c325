// The timeline compiler's files read back through the engine's own player: the keys arrive as the
// timeline wrote them and the curves between them come out as the engine interpolates them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scoped_work_dir.h"
#include "util/music/sync/sync_device.h"
#include "util/music/sync/track_file.h"

namespace {

// Three callbacks that do nothing, the last always returning 0, so the player works from the track
// files alone.
SyncCallbacks NoPlayback() {
    return SyncCallbacks{[](void*, int32_t) {}, [](void*, int32_t) {}, [](void*) { return 0; }};
}

// Compiles the timeline into the working folder; the compiler's exit code.
int CompileTimeline(const ScopedWorkDir& dir, const std::string& timeline, const std::string& names, int scenes) {
    // Both inputs are written under the fixed names the command passes; the compiler writes into
    // the same folder.
    dir.Write("timeline.txt", timeline);
    dir.Write("names.txt", names);
    const std::string command = std::string("/usr/bin/python3 '") + ZORVANE_SOURCE_DIR +
                                "/tools/timeline/compile_timeline.py' --out . --timeline timeline.txt"
                                " --track-names names.txt --scenes " + std::to_string(scenes) + " >/dev/null 2>&1";
    // A normal exit yields its code; any other end of the command yields -1.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

TEST(TimelineRoundTrip, ThePlayerReadsTheCompiledKeysAndInterpolatesBetweenThem) {
    ScopedWorkDir dir;
    // Eight rows per beat, offset by section: the drop starts at beat 2, so its key at beat 1
    // lands on row 16 + 8 = 24.
    ASSERT_EQ(0, CompileTimeline(dir,
                                 "section intro\n"
                                 "0 ActiveScene1st 0 step\n"
                                 "0 cameraEyeX 0 linear\n"
                                 "1 cameraEyeX 1 smooth\n"
                                 "section drop at 2\n"
                                 "0 cameraEyeX 3 ramp   # two beats in\n"
                                 "1 cameraEyeX 7 step\n"
                                 "0 ActiveScene1st 1 step\n",
                                 "ActiveScene1st\ncameraEyeX\ncameraFoV\n", 2));

    SyncDevice player("data/sync_tracker/", false, StdioSyncIo(), NoPlayback());
    const SyncTrack* eye = player.GetTrack("cameraEyeX", 15.0f);
    ASSERT_NE(nullptr, eye);
    const std::vector<SyncTrackKey> expected = {
        {0, 0.0f, SyncKeyLinear}, {8, 1.0f, SyncKeySmooth}, {16, 3.0f, SyncKeyRamp}, {24, 7.0f, SyncKeyStep}};
    EXPECT_EQ(expected, eye->Keys());
    // Row 4 is halfway from row 0 (value 0, linear) to row 8 (value 1), giving 0.5.
    EXPECT_FLOAT_EQ(0.5f, eye->GetValue(4.0));
    // Row 10 is t = 2/8 = 0.25 into the smooth segment from 1 to 3; t·t·(3 − 2t) = 0.15625 of the
    // rise of 2.
    EXPECT_FLOAT_EQ(1.0f + 0.15625f * 2.0f, eye->GetValue(10.0));
    // Row 20 is t = 0.5 into the ramp from 3 to 7; a ramp's t·t = 0.25 of the rise of 4 gives 4.
    EXPECT_FLOAT_EQ(3.0f + 0.25f * 4.0f, eye->GetValue(20.0));
    EXPECT_FLOAT_EQ(7.0f, eye->GetValue(1000.0));
    // The engine's own writer makes the same bytes from those keys.
    EXPECT_EQ(EncodeTrackFile(expected), ReadBytes("data/sync_tracker/_cameraEyeX.track"));

    const SyncTrack* scene = player.GetTrack("ActiveScene1st", 0.0f);
    ASSERT_NE(nullptr, scene);
    // A step holds the previous key's value up to the next key's row, so the scene changes exactly
    // at row 16.
    EXPECT_FLOAT_EQ(0.0f, scene->GetValue(15.99));
    EXPECT_FLOAT_EQ(1.0f, scene->GetValue(16.0));
}

TEST(TimelineRoundTrip, ATrackWithoutKeysIsReadAndPlaysItsDefault) {
    ScopedWorkDir dir;
    ASSERT_EQ(0, CompileTimeline(dir, "0 cameraEyeX 2 step\n", "cameraEyeX\ncameraFoV\n", 1));
    // cameraFoV is named but never keyed, yet it still gets a 4-byte file.
    EXPECT_EQ(4u, std::filesystem::file_size("data/sync_tracker/_cameraFoV.track"));

    SyncDevice player("data/sync_tracker/", false, StdioSyncIo(), NoPlayback());
    const SyncTrack* fov = player.GetTrack("cameraFoV", 45.0f);
    ASSERT_NE(nullptr, fov);
    // A track with no keys plays the default passed to GetTrack at any row.
    EXPECT_FLOAT_EQ(45.0f, fov->GetValue(123.0));
}

TEST(TimelineRoundTrip, ARefusedTimelineLeavesNoFileForThePlayer) {
    ScopedWorkDir dir;
    // Scene value 2 with two scenes is refused with exit code 1, whereas values 0 and 1 passed in
    // the first test.
    EXPECT_EQ(1, CompileTimeline(dir, "0 ActiveScene1st 2 step\n", "ActiveScene1st\n", 2));
    EXPECT_FALSE(std::filesystem::exists("data/sync_tracker/_ActiveScene1st.track"));
}

}  // namespace
