#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// The data-file component keeps process-wide state; each test starts from the state of a fresh
// process, in a folder of its own that is also the working folder. The folder's path is the same in
// a death test's child, so the parent can look at what the child left behind.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a file in the test's folder.
    std::string Path(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;
    // The names in the test's folder, sorted.
    std::vector<std::string> FolderContents() const;
    // What LogMsg wrote so far, without the time stamps.
    std::string Logged() const;
    // Inside a death test: log lines and message boxes go to standard error.
    void PrepareWitness();

    std::filesystem::path _folder;

private:
    std::filesystem::path _saved_cwd;
    std::ostringstream _log;
    std::streambuf* _saved_cout = nullptr;
};

std::string AsString(const std::vector<char>& bytes);
std::vector<char> AsBytes(const std::string& text);
