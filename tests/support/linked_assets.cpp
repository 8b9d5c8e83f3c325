/*
 * Links each regular file of the named data folders into dir as a symlink, at the same relative
 * path. It links from the source tree first, then from the generated root. A target that already
 * exists is left alone, so the first root linked wins.
 */
#include "support/linked_assets.h"

namespace {

void LinkFolder(const std::filesystem::path& dir, const std::filesystem::path& root, const char* folder) {
    const std::filesystem::path from = root / folder;
    // A root that lacks this folder is skipped, so a folder may exist in only one of the two
    // trees.
    if (!std::filesystem::exists(from)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path target = dir / folder / entry.path().lexically_relative(from);
        if (std::filesystem::exists(target)) continue;
        // Only files become links; the directories above them are made as real folders in dir.
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::create_symlink(entry.path(), target);
    }
}

}  // namespace

void LinkAssetFolders(const std::filesystem::path& dir, std::initializer_list<const char*> folders) {
    for (const char* folder : folders) {
        LinkFolder(dir, ZORVANE_SOURCE_DIR, folder);
        LinkFolder(dir, ZORVANE_GENERATED_ROOT, folder);
    }
}
