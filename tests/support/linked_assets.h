#pragma once

#include <filesystem>
#include <initializer_list>

// Links every file below the given data folders, from the source tree and from the generated
// content, into the same places below dir, the way a production's folder holds them. A file
// already there is kept, so the source tree wins over generated files of the same name.
void LinkAssetFolders(const std::filesystem::path& dir, std::initializer_list<const char*> folders);
