#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/reset_gl_state.h"
#include "scenes/scene_ko22launch/scene_ko22launch.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "util/fbo/fbo.h"

// The scene in a working folder with the shaders, fire, clouds and sky, on the silent clock with
// a key-less track file for each of its tracks; the common tracks registered without files, as
// the manager registers them first. Each test puts a rocket model in place before Build.
class Ko22launchGlTest : public BuiltSceneGlTest<Ko22launch> {
protected:
    static constexpr std::initializer_list<const char*> kFolders = {
        "data/objects3d", "data/effects/skybox", "data/effects/firesl", "data/effects/volsmoke", "data/util"};

    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, Ko22launch::Tracks());
    }

    // Where a point of a node's own frame is in the world now.
    glm::vec3 WorldOf(uint32_t node, const glm::vec3& point) {
        std::vector<glm::mat4> world;
        _scene->_objects3d.GetNodeWorldMatrices(node, world);
        return glm::vec3(world.at(0) * glm::vec4(point, 1.0f));
    }

    glm::ivec2 PixelOf(const glm::vec3& point) const {
        return Objects3DSceneGlTest::PixelOf(*_scene->_objects3d._content.cameras.at(0), point);
    }
};
