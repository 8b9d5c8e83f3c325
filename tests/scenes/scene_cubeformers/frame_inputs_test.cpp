/*
 * Checks the two per-frame inputs of the scene. sub_scene_index turns the subScene track into one
 * of three sub-scene indices and ends the run on any other value. first_two_notes takes the two
 * note values a frame needs and ends the run without them.
 */
#include "scenes/scene_cubeformers/frame_inputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/message_box_recorder.h"

namespace {

using cubeformers::first_two_notes;
using cubeformers::sub_scene_index;

TEST(SubSceneIndexTest, RoundsHalfUpThenTruncatesTowardZero) {
    const struct {
        float value;
        int32_t index;
    } cases[] = {
        {0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {-0.6f, 0}, {-0.1f, 0}, {-1.0f, 0}, {1.49f, 1}, {1.5f, 2}, {2.49f, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(sub_scene_index(c.value), c.index) << c.value;
}

// Runs the call in a death-test child with message boxes written to stderr, and expects exit code
// 1 with the source file and the message on a line of its own.
void ExpectFatal(const std::function<void()>& call, const std::string& message) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            call();
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr("Error in file src/scenes/scene_cubeformers/frame_inputs.cpp:"),
                         ::testing::HasSubstr(":\n" + message + "\n")));
}

// 2.5 rounds to 3, and -2.6 becomes -2.1 and so -2; both lie outside 0 to 2.
TEST(SubSceneIndexTest, AValueRoundingOutsideTheThreeSubScenesEndsTheRun) {
    const struct {
        float value;
        const char* message;
    } cases[] = {
        {2.5f, "Invalid subScene 3"},
        {-1.5f, "Invalid subScene -1"},
        {-2.6f, "Invalid subScene -2"},
        {1e30f, "Invalid subScene 9000000000000000000"},
    };
    for (const auto& c : cases) ExpectFatal([&c] { sub_scene_index(c.value); }, c.message);
}

TEST(FirstTwoNotesTest, TakesTheFirstTwoValuesAndNeedsBoth) {
    const cubeformers::NotePair notes = first_two_notes({0.25f, 0.75f, 1.0f});
    EXPECT_EQ(notes.note0, 0.25f);
    EXPECT_EQ(notes.note1, 0.75f);
    for (const std::vector<float>& values : {std::vector<float>{}, std::vector<float>{1.0f}}) {
        ExpectFatal([&values] { first_two_notes(values); }, "Missing audio information for playing CubeFormers scene");
    }
}

}  // namespace
