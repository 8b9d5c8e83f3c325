#pragma once

#include <string>
#include <vector>

namespace tinygltf {
struct FsCallbacks;
}

// What the parser's file callbacks know: the folder of the model being loaded. External files
// (buffers and images named by URI) are read only below it, through the data file.
struct GltfFileAccess {
    std::string base_folder;
};

// The parser asks for base folder + "/" + URI; the path comes back unchanged.
std::string gltf_expand_file_path(const std::string& path, void* user_data);
// FileExists for a path inside the model's folder; false for the parser's other search places. A
// URI that is absolute or climbs out with ".." ends the run: a model file is untrusted input.
bool gltf_file_exists(const std::string& path, void* user_data);
// The file's bytes through DataFile::GetFile; a read that throws gives false and its text as the
// error. The same path check as gltf_file_exists.
bool gltf_read_whole_file(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                          void* user_data);

// The three callbacks above with the access record as their user data, and no write callback.
tinygltf::FsCallbacks gltf_file_callbacks(GltfFileAccess& access);
