/*
 * Creates a scoped work folder and copies the six listed shader pieces into
 * data/objects3d/shaderpieces inside it, taking them from the same folder under
 * ZORVANE_SOURCE_DIR. RemovePieces deletes that folder again.
 */
#pragma once

#include <filesystem>
#include <string>

#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"

// A working folder that holds the six shader pieces of the repository as loose assets.
class ShaderPiecesWorkDir {
public:
    static constexpr const char* kPieceFolder = "data/objects3d/shaderpieces";
    static constexpr const char* kPieces[6] = {"animation.glsl",          "primitive.vert", "tonemapping.glsl",
                                               "textures.glsl",           "functions.glsl",
                                               "metallic-roughness.frag"};

    ShaderPiecesWorkDir() {
        const std::filesystem::path target = _dir.Path() / kPieceFolder;
        std::filesystem::create_directories(target);
        for (const char* piece : kPieces) {
            std::filesystem::copy_file(std::filesystem::path(ZORVANE_SOURCE_DIR) / kPieceFolder / piece, target / piece);
        }
    }

    void RemovePieces() const { std::filesystem::remove_all(_dir.Path() / kPieceFolder); }
    const ScopedWorkDir& Dir() const { return _dir; }

private:
    // Declared before _dir, so it is constructed first and destroyed last.
    ScopedLooseAssets _assets;
    ScopedWorkDir _dir;
};
