// libFuzzer target: the glTF loader on arbitrary binary model files (".glb"), read from the packed
// data file. Every fatal exit of the loader is a refusal, not a finding: here it throws instead of
// ending the process, so the fuzzer goes on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "objects3d/gltf_loader.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/easydraw/easydrawcustom.h"
#include "util/exit/exit.h"
#include "util/texture/texture.h"

namespace {

struct FatalExit {};

// Textures are described, not made: there is no GL context.
std::shared_ptr<Texture> DescribedTexture(const std::string& name, std::span<const uint8_t> pixels, int components,
                                          int width, int height) {
    if (components != 3 && components != 4) throw FatalExit{};
    if (width < 0 || height < 0 ||
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(components) != pixels.size()) {
        throw FatalExit{};
    }
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = width;
    texture->height = height;
    return texture;
}

}  // namespace

void ExitMsg(const std::string& /*file*/, int /*line*/, const std::string& /*message*/) { throw FatalExit{}; }

void Assert(const std::string& /*file*/, int /*line*/, bool condition) {
    if (!condition) throw FatalExit{};
}

// There is no window to show a loading screen in, and no GL context for textures and buffers.
void UpdateLoadingScreen(float /*value*/, bool /*force*/) {}
Texture::Texture(const std::string&, std::span<const uint8_t>, int, int, int, bool, bool, GLenum, GLenum) {
    throw FatalExit{};
}
Texture::~Texture() = default;
EasyDrawCustom::~EasyDrawCustom() = default;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    datafile_mode = 1;
    datafile_init_finished = true;
    datafile_entries.assign(1, DataFileEntry{"models/fuzz.glb", std::vector<char>(data, data + size), false});
    try {
        SceneContent content;
        GLTF_Loader("models/fuzz.glb", content, false, DescribedTexture);
    } catch (const FatalExit&) {
    }
    return 0;
}
