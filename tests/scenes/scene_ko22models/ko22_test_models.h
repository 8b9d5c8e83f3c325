#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/scene_ko22models/ko22_dazozur.h"
#include "scenes/scene_ko22models/ko22_launch_pad.h"
#include "scenes/scene_ko22models/ko22_probe.h"
#include "support/encoded_image.h"
#include "support/gltf_boxes.h"
#include "support/gltf_writer.h"
#include "support/scoped_work_dir.h"

// Small stand-ins for the models of the three scenes, with the structure the scenes rely on.
namespace ko22_test_models {

// One box of one colour as the file's only node.
inline std::string OneBoxModel(const char* name, const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& colour) {
    using namespace gltf_boxes;
    GltfWriter model;
    const int mesh = AddMesh(model, name, OneBox(lo, hi), AddMaterial(model, name, colour));
    model.Append("nodes", {{"name", name}, {"mesh", mesh}});
    model.Append("scenes", {{"nodes", {0}}});
    return model.Glb();
}

// A grey slab 100 m square with a red tower 60 m high at one corner.
inline void WriteLaunchPad(const ScopedWorkDir& dir) {
    using namespace gltf_boxes;
    GltfWriter model;
    const int concrete = AddMaterial(model, "Concrete", glm::vec3(0.6f, 0.6f, 0.58f));
    const int steel = AddMaterial(model, "Steel", glm::vec3(0.8f, 0.1f, 0.05f));
    const int pad = AddMesh(model, "Pad", OneBox({-50, -2, -50}, {50, 0, 50}), concrete);
    const int tower = AddMesh(model, "Tower", OneBox({30, 0, -40}, {40, 58, -30}), steel);
    model.Append("nodes", {{"name", "Pad"}, {"mesh", pad}, {"children", {1}}});
    model.Append("nodes", {{"name", "Tower"}, {"mesh", tower}});
    model.Append("scenes", {{"nodes", {0}}});
    dir.Write(Ko22LaunchPad::kModelFile, model.Glb());
}

inline const glm::u8vec3 kSunrise(235, 130, 50);

// Six plain faces of one warm colour where the launch pad looks for its sky.
inline void WriteSunriseSky(const ScopedWorkDir& dir) {
    constexpr int kSide = 8;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < kSide * kSide; ++i) pixels.insert(pixels.end(), {kSunrise.r, kSunrise.g, kSunrise.b});
    for (const char* face : {"negx", "posx", "negy", "posy", "negz", "posz"}) {
        dir.Write(std::string(Ko22LaunchPad::kSkyFolder) + face + ".png", EncodePng(kSide, kSide, 3, pixels));
    }
}

// A blue cube 5 across at the origin as the planet, a white cube 1 across at the origin as the probe.
inline void WritePlanetAndProbe(const ScopedWorkDir& dir) {
    dir.Write(Ko22probe::kPlanetFile, OneBoxModel("Planet", glm::vec3(-2.5f), glm::vec3(2.5f), {0.1f, 0.2f, 0.9f}));
    dir.Write(Ko22probe::kProbeFile, OneBoxModel("Probe", glm::vec3(-0.5f), glm::vec3(0.5f), {0.95f, 0.95f, 0.95f}));
}

// The saucer's node layout: two empty nodes above the craft, a flat box 2 across and 0.4 high,
// so that the craft is the third node of the file.
inline void WriteSaucer(const ScopedWorkDir& dir) {
    using namespace gltf_boxes;
    GltfWriter model;
    const int hull = AddMaterial(model, "Hull", glm::vec3(0.75f, 0.75f, 0.8f));
    const int craft = AddMesh(model, "Craft", OneBox({-1.0f, -0.2f, -1.0f}, {1.0f, 0.2f, 1.0f}), hull);
    model.Append("nodes", {{"name", "Sketchfab_model"}, {"children", {1}}});
    model.Append("nodes", {{"name", "Root"}, {"children", {2}}});
    model.Append("nodes", {{"name", "Craft"}, {"mesh", craft}});
    model.Append("scenes", {{"nodes", {0}}});
    dir.Write(Ko22dazozur::kModelFile, model.Gltf());
}

}  // namespace ko22_test_models
