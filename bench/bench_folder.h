#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

// A benchmark's scratch path under the system's temporary directory, named for this process: two
// runs of the benchmarks on one machine (two checkouts testing side by side) must not clear or
// overwrite each other's folders.
inline std::filesystem::path bench_temp_path(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}
