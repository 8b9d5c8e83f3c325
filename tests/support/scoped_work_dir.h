#pragma once

#include <filesystem>
#include <string>

// A fresh temporary folder that is the working folder while the object lives; the previous working
// folder comes back and the folder is removed at the end.
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // Writes a file below the folder (creating its folders) and returns its relative name.
    std::string Write(const std::string& relative_name, const std::string& contents) const;
    // Copies tests/data/<fixture> to relative_name below the folder.
    std::string CopyFixture(const std::string& fixture, const std::string& relative_name) const;

private:
    std::filesystem::path _previous;
    std::filesystem::path _path;
};
