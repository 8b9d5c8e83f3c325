/*
 * Each call constructs a separate Texture from its file; nothing is shared between calls.
 */
#include "scenes/asphalt_textures.h"

#include "util/texture/texture.h"

std::shared_ptr<Texture> make_asphalt_ao_texture() { return std::make_shared<Texture>(kAsphaltAoFile); }

std::shared_ptr<Texture> make_asphalt_roughness_texture() {
    return std::make_shared<Texture>(kAsphaltRoughnessFile);
}
