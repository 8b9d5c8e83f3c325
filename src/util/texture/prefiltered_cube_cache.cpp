#include "util/texture/prefiltered_cube_cache.h"

#include <map>
#include <tuple>

#include "util/texture/texture_cube.h"

std::shared_ptr<TextureCube> get_prefiltered_cube(const std::string& base_path, const std::string& file_extension,
                                                  bool flip_rows) {
    // Never destroyed: the cubes last the run, and nothing calls GL while the process ends.
    static auto& cubes = *new std::map<std::tuple<std::string, std::string, bool>, std::shared_ptr<TextureCube>>;
    std::shared_ptr<TextureCube>& cube = cubes[{base_path, file_extension, flip_rows}];
    if (!cube) {
        auto filtered = std::make_shared<TextureCube>(base_path, file_extension, flip_rows);
        filtered->GeneratePrefilteredMipmaps();
        cube = std::move(filtered);
    }
    return cube;
}
