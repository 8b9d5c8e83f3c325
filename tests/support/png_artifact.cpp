/*
 * Writes a test's pixel buffer as a PNG into an artifact folder, taken from the environment
 * variable when it is set and from the build's default otherwise.
 */
#include "support/png_artifact.h"

#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

std::string SaveArtifactPng(const std::string& name, int width, int height, const std::vector<glm::u8vec4>& pixels) {
    const char* from_environment = std::getenv("ZORVANE_TEST_ARTIFACTS");
    const std::filesystem::path folder = from_environment != nullptr ? from_environment : ZORVANE_TEST_ARTIFACT_DIR;
    std::error_code error;
    // The error_code overload does not throw; a folder that cannot be made surfaces later as a
    // failed write and an empty result.
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / (name + ".png")).string();
    // A buffer whose size is not width times height returns empty before anything is written, e.g.
    // 100 pixels for a 10 by 20 image.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return "";
    // PNG rows go top first.
    stbi_flip_vertically_on_write(1);
    // Four bytes per RGBA pixel and no row padding, matching the tightly packed vector.
    const int stride = width * 4;
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), stride) == 0) return "";
    return path;
}
