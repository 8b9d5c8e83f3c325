#pragma once

#include <memory>

class Texture;

// The asphalt the launch pad and the train's ground are made of, tiled many times over large
// floors: every texture mipmapped, repeating, linearly filtered.
inline constexpr const char* kAsphaltDiffuseFile = "data/materials/asphalt13/Asphalt13_diffuse_4k.jpg";
inline constexpr const char* kAsphaltNormalFile = "data/materials/asphalt13/Asphalt_13_normal_4k.jpg";
inline constexpr const char* kAsphaltAoFile = "data/materials/asphalt13/Asphalt_13_ao_4k.jpg";
inline constexpr const char* kAsphaltRoughnessFile = "data/materials/asphalt13/Asphalt_13_roughness__4k.jpg";

// The occlusion texture.
std::shared_ptr<Texture> make_asphalt_ao_texture();
// The metallic-roughness texture.
std::shared_ptr<Texture> make_asphalt_roughness_texture();
