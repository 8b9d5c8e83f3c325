#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/scene_node.h"
#include "scenes/reset_gl_state.h"
#include "support/objects3d_scene_gl_test.h"
#include "support/render_target.h"
#include "support/scene_tracks.h"
#include "util/camera/camera.h"
#include "util/fbo/fbo.h"
#include "util/light/light.h"

inline int Luma(const glm::ivec3& p) { return (p.r + p.g + p.b) / 3; }
inline float Distance(const glm::ivec3& a, const glm::ivec3& b) { return glm::length(glm::vec3(a - b)); }

// How many pixels of a square around centre differ clearly between two frames.
inline int ChangedPixels(const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b, const glm::ivec2& centre,
                         int radius) {
    int changed = 0;
    for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
        for (int x = centre.x - radius; x <= centre.x + radius; ++x) {
            if (x < 0 || y < 0 || x >= Objects3DSceneGlTest::kW || y >= Objects3DSceneGlTest::kH) continue;
            const size_t i = static_cast<size_t>(y * Objects3DSceneGlTest::kW + x);
            if (Distance(glm::ivec3(a[i]), glm::ivec3(b[i])) > 30.0f) ++changed;
        }
    }
    return changed;
}

// One of the model scenes in a working folder with the container's shaders and sky, on the silent
// clock with a key-less track file for each of its tracks; the common tracks registered without
// files, as the manager registers them first. Each test puts the models in place before Build.
template <typename S>
class Ko22ModelsGlTest : public BuiltSceneGlTest<S> {
protected:
    using BuiltSceneGlTest<S>::_dir;
    using BuiltSceneGlTest<S>::_scene;
    using BuiltSceneGlTest<S>::Render;
    using BuiltSceneGlTest<S>::PrepareSceneFolder;
    using BuiltSceneGlTest<S>::SetUpSharedContainers;

    static constexpr std::initializer_list<const char*> kFolders = {"data/objects3d", "data/effects/skybox",
                                                                     "data/util"};

    static std::span<const TrackDefault> Tracks() {
        if constexpr (requires { S::Tracks(); }) {
            return S::Tracks();
        } else {
            return {};
        }
    }

    static void SetUpTestSuite() { SetUpSharedContainers(kFolders); }

    void SetUp() override {
        GlTest::SetUp();
        PrepareSceneFolder(_dir, kFolders, Tracks());
    }

    // The same frame with the nodes hidden, then shown again.
    std::vector<glm::u8vec4> RenderWithout(std::initializer_list<uint32_t> nodes) {
        for (uint32_t n : nodes) Content().GetNodeByIndex(n)->visible = false;
        std::vector<glm::u8vec4> pixels = Render();
        for (uint32_t n : nodes) Content().GetNodeByIndex(n)->visible = true;
        return pixels;
    }

    Objects3D& Content() { return _scene->_objects3d; }
    Camera& MainCamera() { return *Content()._content.cameras.at(0); }
    Light& OnlyLight() {
        EXPECT_EQ(Content()._content.lights.size(), 1u);
        return *Content()._content.lights.back();
    }

    // The whole content's bounding box: its diagonal and centre.
    std::pair<float, glm::vec3> Box() {
        glm::vec3 min;
        glm::vec3 max;
        Content().GetBoundingBox("", min, max);
        return {glm::length(max - min), (min + max) * 0.5f};
    }

    glm::ivec2 PixelOf(const glm::vec3& point) { return Objects3DSceneGlTest::PixelOf(MainCamera(), point); }
};
