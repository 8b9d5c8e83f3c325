#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/vec3.hpp>

#include "scenes/asphalt_textures.h"
#include "scenes/scene_ko22launch/scene_ko22launch.h"
#include "support/encoded_image.h"
#include "support/gltf_boxes.h"
#include "support/gltf_writer.h"
#include "support/scoped_work_dir.h"

// A small stand-in for the launch model, in millimetres and Z-up as the real one: node 1 carries
// the rocket (turned Y-up), node 4 is the main engine (metres inside), node 6 the upper stage and
// node 8 the two boosters (75 mm units). It stands 40 m tall, boosters 5.7 m out to either side;
// the boosters' feet are its lowest point, the main nozzle's exit 1 m above them.
inline void WriteRocketTestModel(const ScopedWorkDir& dir) {
    GltfWriter model;
    using namespace gltf_boxes;
    const int hull = AddMaterial(model, "Hull", glm::vec3(0.85f, 0.85f, 0.8f));
    const int booster_paint = AddMaterial(model, "BoosterPaint", glm::vec3(0.75f, 0.3f, 0.1f));
    const int core = AddMesh(model, "Core", OneBox({-2000, -2000, 2000}, {2000, 2000, 30000}), hull);
    const int nozzle = AddMesh(model, "Nozzle", OneBox({-0.6f, -0.6f, -19.55f}, {0.6f, 0.6f, -18.55f}), hull);
    const int upper = AddMesh(model, "Upper", OneBox({-1500, -1500, 30000}, {1500, 1500, 40000}), hull);
    Boxes boosters;
    boosters.Add({-20, -20, 0}, {20, 20, 300});
    boosters.Add({92, -20, 0}, {132, 20, 300});
    const int booster_mesh = AddMesh(model, "Boosters", boosters, booster_paint);

    const glm::mat4 y_up = glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    const float* m = glm::value_ptr(y_up);
    model.Append("nodes", {{"name", "Rocket"}, {"matrix", std::vector<float>(m, m + 16)}, {"children", {1, 2, 4, 5, 6}}});
    model.Append("nodes", {{"name", "Core"}, {"mesh", core}});
    model.Append("nodes", {{"name", "EngineMount"}, {"children", {3}}});
    model.Append("nodes", {{"name", "MainEngine"},
                           {"mesh", nozzle},
                           {"translation", {0.0, 0.0, 20550.0}},
                           {"scale", {1000.0, 1000.0, 1000.0}}});
    model.Append("nodes", {{"name", "Interstage"}});
    model.Append("nodes", {{"name", "UpperStage"}, {"mesh", upper}});
    model.Append("nodes", {{"name", "BoosterMount"}, {"children", {7}}});
    model.Append("nodes", {{"name", "Boosters"},
                           {"mesh", booster_mesh},
                           {"translation", {-4200.0, 0.0, 0.0}},
                           {"scale", {75.0, 75.0, 75.0}}});
    model.Append("scenes", {{"nodes", {0}}});
    dir.Write(Ko22launch::kModelFile, model.Gltf());
}

// Small plain asphalt pictures where the floor looks for its four textures.
inline void WriteAsphaltTestTextures(const ScopedWorkDir& dir) {
    constexpr int kSide = 8;
    const auto plain = [&](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {r, g, b});
        return EncodeJpg(kSide, kSide, 3, pixels);
    };
    dir.Write(kAsphaltDiffuseFile, plain(90, 90, 95));
    dir.Write(kAsphaltNormalFile, plain(128, 128, 255));
    dir.Write(kAsphaltAoFile, plain(255, 255, 255));
    dir.Write(kAsphaltRoughnessFile, plain(255, 230, 0));
}
