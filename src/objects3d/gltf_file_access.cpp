#include "objects3d/gltf_file_access.h"

#include <exception>

#include "objects3d/gltf_parser.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An external name must stay below the model's folder: no root, no drive, no ".." component. The
// name is not empty.
bool EscapesFolder(const std::string& uri) {
    if (IsSeparator(uri.front())) return true;
    if (uri.size() >= 2 && uri[1] == ':') return true;
    size_t start = 0;
    while (start <= uri.size()) {
        size_t end = start;
        while (end < uri.size() && !IsSeparator(uri[end])) ++end;
        if (uri.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// The URI part of a path the parser built, or false when the path does not lie in the folder (the
// parser also looks in the working folder, which a model has no business reading).
bool UriInFolder(const std::string& path, const GltfFileAccess& access, std::string* uri) {
    if (access.base_folder.empty()) {
        *uri = path;
        return true;
    }
    const std::string prefix = access.base_folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    *uri = path.substr(prefix.size());
    return true;
}

// Fatal for a URI that would leave the folder; false for a path outside the folder or an empty URI
// (a buffer without one), which name no file.
bool CheckedPath(const std::string& path, void* user_data) {
    const auto& access = *static_cast<const GltfFileAccess*>(user_data);
    std::string uri;
    if (!UriInFolder(path, access, &uri) || uri.empty()) return false;
    if (EscapesFolder(uri)) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF refusing external file {}: only files inside the model's folder are read",
                   uri);
    }
    return true;
}

}  // namespace

std::string gltf_expand_file_path(const std::string& path, void* /*user_data*/) { return path; }

bool gltf_file_exists(const std::string& path, void* user_data) {
    return CheckedPath(path, user_data) && FileExists(path);
}

bool gltf_read_whole_file(std::vector<unsigned char>* out, std::string* error, const std::string& path,
                          void* user_data) {
    LogVerbose("   TinyGLTF: Read whole file to buffer: {}", path);
    if (!CheckedPath(path, user_data)) {
        *error = "not inside the model's folder";
        return false;
    }
    try {
        const std::vector<char> bytes = DataFile::GetFile(path, "rb", false);
        out->assign(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
    return true;
}

tinygltf::FsCallbacks gltf_file_callbacks(GltfFileAccess& access) {
    return tinygltf::FsCallbacks{&gltf_file_exists, &gltf_expand_file_path, &gltf_read_whole_file, nullptr, &access};
}
