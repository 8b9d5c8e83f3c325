#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"
#include "scenes/scene_track_defaults.h"

class Camera;
class FBO;
class Light;
class Material;
class SceneNode;
class Text;
class Texture;

// A row of letter wheels that spell greetings. Each place of the longest name has a wheel of 48
// shadowed boxes around the x axis, one per character of the alphabet; "grspProgress" turns every
// wheel from the current name's character to the next name's while a highlight runs through the
// alphabet, and the shown name's boxes glow. The letters come from an atlas rendered once at Init.
class GreetSpinner : public Scene {
public:
    static constexpr const char* kFontFile = "data/common/fonts/Impact.ttf";
    static constexpr const char* kNormalFile = "data/materials/matlib07_pbr_material/textures/d880mat_normal.jpeg";
    static constexpr const char* kMetallicRoughnessFile =
        "data/materials/matlib07_pbr_material/textures/d880mat_metallicRoughness.png";

    // The scene's own tracks with their defaults, in registration order.
    static std::span<const TrackDefault> Tracks();

    GreetSpinner();
    ~GreetSpinner() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    void BuildFontAtlas();

    std::unique_ptr<Text> _text;
    // White characters on transparent black, one cell each, row 0 at the bottom.
    std::unique_ptr<FBO> _letter_atlas;
    // The letter atlas with colour times alpha, opaque: black wherever no glyph covers.
    std::unique_ptr<FBO> _glow_atlas;
    std::shared_ptr<Texture> _normal_texture;
    std::shared_ptr<Texture> _metallic_roughness_texture;
    std::shared_ptr<Material> _plain_material;
    std::shared_ptr<Material> _glow_material;
    const std::string _alphabet;
    const int32_t _cells_per_row;
    const int32_t _atlas_side;
    std::shared_ptr<Camera> _camera;
    std::shared_ptr<Light> _light;
    Objects3D _objects3d;
    std::map<char, std::shared_ptr<SceneNode>> _letter_boxes;
    std::shared_ptr<SceneNode> _wheel;
    const std::vector<std::string> _greetings;
    const size_t _longest;

private:
    // The name at index, centred on the longest name's places; an index past the list throws
    // std::out_of_range.
    std::string PadGreeting(size_t index) const;
    // The box of character c draws with material, at its place in the content's material list.
    void SetBoxMaterial(char c, const std::shared_ptr<Material>& material);
    void UpdateWheels();
};
