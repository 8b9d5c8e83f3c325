#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/objects3d.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include <glm/gtc/matrix_transform.hpp>

// A node's bounding box as the container measures it ("" for the whole scene).
struct NodeBox {
    glm::vec3 min;
    glm::vec3 max;
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
};

inline NodeBox BoundingBox(Objects3D& scene, const std::string& node) {
    NodeBox box{};
    EXPECT_TRUE(scene.GetBoundingBox(node, box.min, box.max)) << node;
    return box;
}

// GL tests of the 3D container run in a folder holding the committed shaders and the generated
// tables, environments, skies and models as loose assets, the way a production's folder does.
class Objects3DGlTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A container reshaped to the window with one camera looking from eye at target.
    std::unique_ptr<Objects3D> MakeScene(const glm::vec3& eye, const glm::vec3& target);
    // A node under the root holding the shape with its own material.
    static std::shared_ptr<SceneNode> AddShape(Objects3D& scene, const std::shared_ptr<Primitive>& shape,
                                               const glm::vec4& colour, const glm::mat4& transform);
    // Clears the window to black and draws the container's scene graph.
    static void Draw(Objects3D& scene);
    // The window pixel a world point lands on, with the scene camera as the last draw set it.
    static glm::ivec2 PixelOf(const Objects3D& scene, const glm::vec3& point);
    static glm::vec4 PixelAt(const glm::ivec2& at);
    static float Brightness(const glm::ivec2& at);
    // The whole window, bottom row first.
    static std::vector<glm::u8vec4> Window();

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;

private:
    void Link(const std::filesystem::path& root, const std::string& folder);
};

inline void Objects3DGlTest::SetUp() {
    GlTest::SetUp();
    for (const char* folder : {"data/objects3d", "data/effects/skybox", "data/skybox", "data/util", "data/models"}) {
        Link(ZORVANE_SOURCE_DIR, folder);
        Link(ZORVANE_GENERATED_ROOT, folder);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_BLEND);
}

inline void Objects3DGlTest::TearDown() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glViewport(0, 0, kWidth, kHeight);
}

inline void Objects3DGlTest::Link(const std::filesystem::path& root, const std::string& folder) {
    const std::filesystem::path from = root / folder;
    if (!std::filesystem::exists(from)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path target = _dir.Path() / folder / entry.path().lexically_relative(from);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::create_symlink(entry.path(), target);
    }
}

inline std::unique_ptr<Objects3D> Objects3DGlTest::MakeScene(const glm::vec3& eye, const glm::vec3& target) {
    auto scene = std::make_unique<Objects3D>();
    auto camera = scene->AddCamera();
    camera->LookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    camera->SetNearFar(0.1f, 100.0f);
    scene->GetRootNode();
    scene->Reshape(kWidth, kHeight, 1.0f);
    return scene;
}

inline std::shared_ptr<SceneNode> Objects3DGlTest::AddShape(Objects3D& scene, const std::shared_ptr<Primitive>& shape,
                                                     const glm::vec4& colour, const glm::mat4& transform) {
    auto material = std::make_shared<Material>();
    material->name = "shape-" + std::to_string(scene._content.materials.size());
    material->base_color = colour;
    material->roughness = 1.0f;
    material->metallic = 0.0f;
    scene.SetPrimitiveMaterial(*shape, material);
    Mesh& mesh = scene.AddPrimitive(shape);
    auto node = scene.AddObject(&mesh, nullptr);
    node->transforms[0] = transform;
    return node;
}

inline void Objects3DGlTest::Draw(Objects3D& scene) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.DrawSceneGraph();
    glFinish();
}

inline glm::ivec2 Objects3DGlTest::PixelOf(const Objects3D& scene, const glm::vec3& point) {
    const Camera& camera = *scene._content.cameras.at(static_cast<size_t>(scene._cur_cam));
    const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(kWidth, kHeight));
}

inline glm::vec4 Objects3DGlTest::PixelAt(const glm::ivec2& at) { return glm::vec4(ReadPixel(at.x, at.y)); }

inline float Objects3DGlTest::Brightness(const glm::ivec2& at) {
    const glm::vec4 p = PixelAt(at);
    return p.r + p.g + p.b;
}

inline std::vector<glm::u8vec4> Objects3DGlTest::Window() {
    std::vector<glm::u8vec4> pixels(static_cast<size_t>(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
