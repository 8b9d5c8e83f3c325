#pragma once

#include <memory>
#include <span>
#include <string>

#include "objects3d/gltf_loader.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "util/texture/texture.h"

// A texture as the loader describes it, without a GL object: for tests that run without a context.
inline std::shared_ptr<Texture> DescribedTexture(const std::string& name, std::span<const uint8_t> pixels,
                                                 int components, int width, int height) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->bpp = components * 8;
    texture->width = width;
    texture->height = height;
    texture->imageData.assign(pixels.begin(), pixels.end());
    return texture;
}

// Model files as loose assets in a fresh working folder.
class GltfFiles {
public:
    // Writes the file and loads it into the content.
    void Load(const std::string& name, const std::string& bytes, SceneContent& content, bool wrap = false) const {
        _dir.Write(name, bytes);
        GLTF_Loader(name, content, wrap, DescribedTexture);
    }
    const ScopedWorkDir& Dir() const { return _dir; }

private:
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};
