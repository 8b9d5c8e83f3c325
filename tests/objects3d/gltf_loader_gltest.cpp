// Model images become real textures: four 8-bit components, mipmapped and repeating, rows in the
// file's order (glTF's texture coordinates start at the image's top row).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects3d/gltf_loader.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/gltf_writer.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "util/texture/texture.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAreArray;

// Adds to the shared triangle one image, embedded as a base64 PNG data URI, a texture using
// sampler 0, and a base color texture on the first material. The sampler's filter and wrap values
// are there so the test can show that the loader overrides them.
GltfWriter TexturedTriangle(const std::string& png) {
    GltfWriter model = TriangleModel();
    model.Append("images", {{"uri", "data:image/png;base64," + Base64(png)}});
    model.Append("textures", {{"source", 0}, {"sampler", 0}});
    model.Append("samplers", {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}});
    model.json["materials"][0]["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 0}}}};
    return model;
}

// Reads from whichever texture is bound to GL_TEXTURE_2D, so the texture must be bound first.
GLint TexParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

class GltfTextureGlTest : public GlTest {
protected:
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};

TEST_F(GltfTextureGlTest, AnEmbeddedImageBecomesAMipmappedRepeatingTexture) {
    // The same width, height and component count go to EncodePng, so the decoded image must match
    // these bytes.
    const std::vector<uint8_t> rgb = DistinctPixels(4, 2, 3);
    _dir.Write("data/models/tex.glb", TexturedTriangle(EncodePng(4, 2, 3, rgb)).Glb());
    SceneContent content;
    GLTF_Loader("data/models/tex.glb", content, false);

    const std::shared_ptr<Texture>& texture = content.materials[0]->base_color_texture;
    ASSERT_TRUE(texture);
    // The name joins the model path and the material slot the texture came from.
    EXPECT_EQ(texture->name, "CreatedFromBuffer[data/models/tex.glb_baseColorTexture]");
    EXPECT_EQ(texture->bpp, 32);
    ASSERT_NE(texture->GetId(), 0u);
    glBindTexture(GL_TEXTURE_2D, texture->GetId());
    // The file's sampler has no say: trilinear filtering and repeat on both axes.
    EXPECT_EQ(TexParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TexParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
    // A level 1 that is 2 wide, half of the 4-pixel base, shows that mipmaps were generated.
    GLint level1_width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1_width);
    EXPECT_EQ(level1_width, 2);

    std::vector<uint8_t> expected;
    // Each 3-byte pixel is expected back as 4 bytes, with an opaque alpha of 255 added.
    for (size_t i = 0; i < rgb.size(); i += 3) expected.insert(expected.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
    std::vector<uint8_t> texels(expected.size());
    // Rows are read back with no padding, so the buffer is compared byte for byte with expected.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_THAT(texels, ElementsAreArray(expected));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GltfTextureGlTest, SixteenBitImagesAreRefusedByTheTexture) {
    // The PNG comes from the test data because EncodePng is only used here for 8-bit data.
    std::ifstream file(std::filesystem::path(ZORVANE_SOURCE_DIR) / "tests/data/texture/rgb16.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    _dir.Write("wide.glb", TexturedTriangle(png).Glb());
    // The block runs in a death-test child. Stdout and message boxes go to stderr, where the
    // texture code's own fatal message, not the loader's, must appear with exit status 1.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            SceneContent content;
            GLTF_Loader("wide.glb", content, false);
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex("src/util/texture/texture.cpp", "Unsupported bpp 64")));
}

}  // namespace
