#pragma once

#include <vector>

#include <glm/vec4.hpp>

// The GGX lobe of the cube prefilter, the same for every texel of a level: with view and
// reflection along the normal, a sample's light direction around +Z, its weight and the source
// level it reads depend on the roughness alone, so the shader only turns them to the normal.
// Each entry holds the direction in xyz (its z is the sample's weight) and the source level in w;
// samples below the horizon are left out. The roughness is above 0 (0 is the mirror, a copy).
// At most kMaxPrefilterSamples, the size of the shader's array.
std::vector<glm::vec4> prefilter_samples(float roughness, int source_size);

inline constexpr int kMaxPrefilterSamples = 64;
