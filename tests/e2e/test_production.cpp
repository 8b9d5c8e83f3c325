// The shipped production's number with a scene list of the tests: one scene that reads the
// loading logo as its asset and draws black. The end-to-end cases drive zorvane's own start-up
// with it while the production's real scene classes are not part of the engine.
#include <GL/glew.h>

#include <memory>

#include "scenes/production_scene_lists.h"
#include "util/texture/texture.h"

namespace {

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

const ScopedSceneLists test_lists({ProductionSceneList{9, {{"LogoReadingScene", &make_scene<LogoReadingScene>}}}});

}  // namespace
