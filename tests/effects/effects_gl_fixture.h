#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"

// GL tests of the effects run in a folder that holds the effects' files as loose assets, the
// committed shaders and the generated images side by side under data/effects/ as the program
// finds them. Each starts with a transparent black clear colour and blending off, as a frame does
// (the radial blur and the clouds leave blending on by design).
class EffectsGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        LinkFiles(std::filesystem::path(ZORVANE_SOURCE_DIR) / "data/effects");
        LinkFiles(std::filesystem::path(ZORVANE_GENERATED_ROOT) / "data/effects");
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glDisable(GL_BLEND);
    }

    // Level 0 of a 2D texture as floats, four per texel, bottom row first.
    static std::vector<glm::vec4> TexturePixels(GLuint texture, int width, int height) {
        std::vector<glm::vec4> texels(static_cast<size_t>(width) * static_cast<size_t>(height));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }

    ScopedLooseAssets _loose;
    ScopedWorkDir _dir;

private:
    void LinkFiles(const std::filesystem::path& root) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::filesystem::path target = _dir.Path() / "data/effects" / entry.path().lexically_relative(root);
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::create_symlink(entry.path(), target);
        }
    }
};
