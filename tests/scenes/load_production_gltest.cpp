/*
 * These tests check how constructing Scenes builds the current production's scene list, supplied
 * through ScopedSceneLists. Scenes are built in list order, and each gets its music, common
 * framebuffer and aspect before Init. It is reshaped to the 256-pixel render width before the next
 * scene starts, with blending off again at each Init. RecordingScene writes each Init and Reshape
 * into a shared log for checking. A missing list or a null factory throws with the production's
 * title before any scene is built.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scenes/scenes_gl_fixture.h"
#include "util/music/music.h"

namespace {

// What the built scenes saw, in the order they saw it.
struct Seen {
    std::string event;
    bool fields_set = false;
    bool blend_on = false;
    int32_t width = 0;
};
// Shared by every RecordingScene instantiation. It is cleared in SetUp and again before each
// failure case.
std::vector<Seen> seen;

// Records its Init and Reshape; leaves blending on so that the next scene shows whether the state
// was reset between them.
template <int Number>
class RecordingScene : public Scene {
public:
    void Init() override {
        // Counts as set only when all three shared fields are present, with the aspect exactly
        // 16/9.
        const bool fields = _music != nullptr && _common_fbo != nullptr && _aspect == 16.0f / 9.0f;
        seen.push_back({"init " + std::to_string(Number), fields, glIsEnabled(GL_BLEND) == GL_TRUE, _width});
        glEnable(GL_BLEND);
    }
    void Draw() override {}
    void Reshape(int width, int height) override {
        Scene::Reshape(width, height);
        // Logged after the base Reshape, so the width shows what the base class stored.
        seen.push_back({"reshape " + std::to_string(Number), true, false, _width});
    }
};

class LoadProductionTest : public ScenesGlTest {
protected:
    void SetUp() override {
        ScenesGlTest::SetUp();
        seen.clear();
        // The sync tracks are written before any Scenes is constructed in these tests.
        WriteTracks();
    }
};

TEST_F(LoadProductionTest, ScenesAreBuiltInListOrderEachWithItsFieldsSetBeforeInitThenReshaped) {
    ScopedSceneLists lists({ProductionSceneList{
        0, {{"First", &make_scene<RecordingScene<0>>}, {"Second", &make_scene<RecordingScene<1>>}}}});
    Scenes scenes;
    ASSERT_EQ(scenes.SceneCount(), 2u);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].event, "init 0");
    EXPECT_EQ(seen[1].event, "reshape 0");
    EXPECT_EQ(seen[2].event, "init 1");
    EXPECT_EQ(seen[3].event, "reshape 1");
    // Entries 0 and 2 are the two Init events. A width of 0 there shows Reshape had not yet run.
    for (const size_t init : {0u, 2u}) {
        EXPECT_TRUE(seen[init].fields_set) << init;
        EXPECT_FALSE(seen[init].blend_on) << init;
        EXPECT_EQ(seen[init].width, 0) << init;
    }
    EXPECT_EQ(seen[1].width, 256);
    EXPECT_EQ(seen[3].width, 256);
}

TEST_F(LoadProductionTest, AProductionWithoutAListOrWithAMissingClassThrowsWithItsTitle) {
    struct Case {
        const char* label;
        std::vector<ProductionSceneList> lists;
    };
    const Case cases[] = {
        {"no list", {ProductionSceneList{3, {}}}},
        {"missing class", {ProductionSceneList{0, {{"First", &make_scene<RecordingScene<0>>}, {"Later", nullptr}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedSceneLists lists(c.lists);
        seen.clear();
        try {
            Scenes scenes;
            // ADD_FAILURE rather than FAIL lets the loop go on to the next case.
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unrecognized production Internal debug");
        }
        // Nothing is built when the list cannot be built whole.
        EXPECT_TRUE(seen.empty());
    }
}

}  // namespace
