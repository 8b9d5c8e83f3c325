/*
 * Creates a unique temporary folder, makes it the process's working folder while the object lives,
 * and fills it from strings or from fixtures in the source tree's tests/data. The constructor
 * records the previous working folder so the destructor can go back to it before removing
 * everything.
 */
#include "support/scoped_work_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

// _previous is read in the initializer list, before the working folder changes below, so it holds
// the caller's folder.
ScopedWorkDir::ScopedWorkDir() : _previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvane-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the string's own buffer is
    // passed.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
    std::filesystem::current_path(_path);
}

ScopedWorkDir::~ScopedWorkDir() {
    std::error_code error;
    // The error_code overloads swallow failures, so destruction never throws.
    std::filesystem::current_path(_previous, error);
    std::filesystem::remove_all(_path, error);
}

std::string ScopedWorkDir::Write(const std::string& relative_name, const std::string& contents) const {
    const std::filesystem::path target = _path / relative_name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out << contents;
    // A failed open or write only shows in the stream state, so the check follows the write.
    if (!out) throw std::runtime_error("cannot write " + target.string());
    return relative_name;
}

std::string ScopedWorkDir::CopyFixture(const std::string& fixture, const std::string& relative_name) const {
    const std::filesystem::path target = _path / relative_name;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZORVANE_SOURCE_DIR) / "tests/data" / fixture, target,
                               std::filesystem::copy_options::overwrite_existing);
    return relative_name;
}
