// The shipped production's number with a scene list of the tests: one scene that reads the
// loading logo as its asset and draws black, and on request slow scenes only the rehearsal draws.
// The end-to-end cases drive zorvane's own start-up with it while the production's real scene
// classes are not part of the engine.
#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "scenes/production_scene_lists.h"
#include "util/texture/texture.h"

namespace {

// Set to a number of milliseconds, it gives the list scenes that only the rehearsal before the
// music draws (no track selects them), each taking that long, as a heavy scene's first draw does
// on a software rasteriser. Each says so on the output: the cases see the rehearsal begin.
constexpr const char* kRehearsalStepVariable = "ZORVANE_E2E_REHEARSAL_STEP_MS";
constexpr int kRehearsedScenes = 20;

class LogoReadingScene : public Scene {
public:
    void Init() override { _logo = std::make_unique<Texture>("data/common/images/quelmark_logo_16_9.png", true, false, GL_LINEAR, GL_LINEAR); }
    void Draw() override {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

private:
    std::unique_ptr<Texture> _logo;
};

class SlowRehearsedScene : public Scene {
public:
    void Init() override {}
    void Draw() override {
        std::puts("rehearsing a scene");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::getenv(kRehearsalStepVariable))));
    }
};

std::vector<SceneListEntry> TestScenes() {
    std::vector<SceneListEntry> scenes{{"LogoReadingScene", &make_scene<LogoReadingScene>}};
    if (std::getenv(kRehearsalStepVariable) != nullptr) {
        scenes.insert(scenes.end(), kRehearsedScenes, {"SlowRehearsedScene", &make_scene<SlowRehearsedScene>});
    }
    return scenes;
}

const ScopedSceneLists test_lists({ProductionSceneList{9, TestScenes()}});

}  // namespace
