/*
 * Cuts a packed name down to its last path component and accepts it only as a plain file name.
 */
#include "util/data/export_name.h"

namespace ExportName {

std::string BareFileName(const std::string& name) {
    size_t cut = name.rfind('/');
    // In "a/b\c" the "/" wins and "b\c" remains, which IsSafe then rejects.
    if (cut == std::string::npos) cut = name.rfind('\\');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool IsSafe(const std::string& bare_name) {
    if (bare_name.empty() || bare_name[0] == '.' || bare_name == "data.qmk") return false;
    for (const char c : bare_name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace ExportName
