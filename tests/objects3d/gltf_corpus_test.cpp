// The Khronos validator's corpus of valid and deliberately broken models: every file must load or
// be refused through the fatal exit with a message, never crash, hang or trip a sanitizer. Each
// file is loaded in a child process of its own, since a refusal ends the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "objects3d/gltf_loader.h"
#include "objects3d/gltf_test_files.h"
#include "support/message_box_recorder.h"
#include "util/data/data.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(ZORVANE_SOURCE_DIR) / "tests/data/gltf_validator";

struct Outcome {
    // Exit code, or 128 + signal for a child that did not exit.
    int status = 0;
    std::string output;
};

// Loads the file (relative to the corpus folder, which is the working folder) in a child.
Outcome LoadInChild(const std::string& file) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) std::abort();
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        close(pipe_ends[0]);
        dup2(pipe_ends[1], STDOUT_FILENO);
        dup2(pipe_ends[1], STDERR_FILENO);
        // A hang ends in SIGALRM.
        alarm(20);
        ReportMessageBoxesOnStderr();
        if (chdir(kCorpus.c_str()) != 0) _exit(3);
        datafile_mode = 0;
        datafile_init_finished = true;
        {
            SceneContent content;
            GLTF_Loader(file, content, false, DescribedTexture);
        }
        std::cout.flush();
        _exit(0);
    }
    close(pipe_ends[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_ends[0], buffer, sizeof(buffer))) > 0)
        outcome.output.append(buffer, static_cast<size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

std::vector<std::string> CorpusModels() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".gltf" || extension == ".glb") files.push_back(fs::relative(entry.path(), kCorpus).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The first line of a refusal's message.
std::string Refusal(const std::string& output) {
    static const std::regex kFatal("Error in file src/objects3d/[a-z0-9_]+\\.cpp:[0-9]+:\n([^\n]+)");
    std::smatch match;
    return std::regex_search(output, match, kFatal) ? match[1].str() : std::string();
}

constexpr int kShards = 8;

// A known outcome: "" for a model that loads, else the refusal's first line.
const std::map<std::string, std::string> kKnownOutcomes = {
    {"test/base/data/glb/valid.glb", ""},
    {"test/base/data/image/valid.glb", ""},
    {"test/base/data/glb/invalid_magic.glb", "Failed to load GLB: test/base/data/glb/invalid_magic.glb"},
    {"test/base/data/node/node_loop.gltf", "GLTF node 0 is its own ancestor"},
    {"test/base/data/node/node_parent_override.gltf", "GLTF node 2 is a child of both node 0 and node 1"},
    {"test/base/data/node/unresolved_child_node.gltf", "GLTF node 0 names child 1, but the file has 1 nodes"},
    {"test/base/data/animation/sampler_input_format_invalid.gltf",
     "GLTF refusing to cast integer type 5125 vector to floats"},
};

// The corpus in shards that run side by side; shard n takes every kShards-th file from n on.
class GltfCorpusTest : public ::testing::TestWithParam<int> {};

TEST_P(GltfCorpusTest, EveryModelLoadsOrIsRefusedWithAMessage) {
    const std::vector<std::string> files = CorpusModels();
    ASSERT_GT(files.size(), 300u) << "corpus missing under " << kCorpus;
    size_t loaded = 0;
    size_t refused = 0;
    for (size_t i = static_cast<size_t>(GetParam()); i < files.size(); i += kShards) {
        const std::string& file = files[i];
        const Outcome outcome = LoadInChild(file);
        const bool sanitizer = outcome.output.find("Sanitizer") != std::string::npos ||
                               outcome.output.find("runtime error") != std::string::npos;
        EXPECT_FALSE(sanitizer) << file << "\n" << outcome.output;
        std::string refusal;
        if (outcome.status == 0) {
            ++loaded;
        } else {
            ++refused;
            refusal = Refusal(outcome.output);
            EXPECT_TRUE(outcome.status == 1 && !refusal.empty())
                << file << " ended with status " << outcome.status << "\n"
                << outcome.output;
        }
        std::cout << file << ": " << (outcome.status == 0 ? "loaded" : refusal) << "\n";
        const auto known = kKnownOutcomes.find(file);
        if (known != kKnownOutcomes.end()) {
            EXPECT_EQ(refusal, known->second) << file;
        }
    }
    std::cout << loaded << " loaded, " << refused << " refused\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, GltfCorpusTest, ::testing::Range(0, kShards));

}  // namespace
