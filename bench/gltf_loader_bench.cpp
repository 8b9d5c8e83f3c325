// The glTF loader on a large binary model next to tinygltf's bare parse of the same bytes: what
// the loader adds (the data-file read, bounds checks, copies into the content, node naming).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "objects3d/gltf_loader.h"
#include "objects3d/gltf_parser.h"
#include "support/gltf_writer.h"
#include "util/data/data.h"

namespace {

constexpr const char* kModel = "data/models/terrain.glb";

// A 512 x 512 vertex terrain (positions, normals, texture coordinates, four-component tangents,
// 32-bit indices: about 20 MB) drawn by 1000 nodes under 10 parents, with one animation.
const std::string& LargeModel() {
    static const std::string bytes = [] {
        constexpr int kSide = 512;
        std::vector<float> positions, normals, texcoords, tangents;
        for (int z = 0; z < kSide; ++z) {
            for (int x = 0; x < kSide; ++x) {
                const float height = std::sin(static_cast<float>(x) * 0.1f) * std::cos(static_cast<float>(z) * 0.07f);
                positions.insert(positions.end(), {static_cast<float>(x), height, static_cast<float>(z)});
                normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
                texcoords.insert(texcoords.end(), {x / float(kSide - 1), z / float(kSide - 1)});
                tangents.insert(tangents.end(), {1.0f, 0.0f, 0.0f, 1.0f});
            }
        }
        std::vector<uint32_t> indices;
        for (uint32_t z = 0; z + 1 < kSide; ++z) {
            for (uint32_t x = 0; x + 1 < kSide; ++x) {
                const uint32_t i = z * kSide + x;
                indices.insert(indices.end(), {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
            }
        }
        GltfWriter model;
        const nlohmann::json attributes = {{"POSITION", model.AddFloats(positions, "VEC3")},
                                           {"NORMAL", model.AddFloats(normals, "VEC3")},
                                           {"TEXCOORD_0", model.AddFloats(texcoords, "VEC2")},
                                           {"TANGENT", model.AddFloats(tangents, "VEC4")}};
        model.Append("materials", {{"name", "Ground"}, {"pbrMetallicRoughness", {{"roughnessFactor", 0.7}}}});
        model.Append("meshes",
                     {{"name", "Terrain"},
                      {"primitives",
                       {{{"attributes", attributes}, {"indices", model.AddIndices32(indices)}, {"material", 0}}}}});
        for (int group = 0; group < 10; ++group) {
            nlohmann::json children = nlohmann::json::array();
            for (int i = 0; i < 99; ++i) children.push_back(10 + group * 99 + i);
            model.Append("nodes", {{"name", "Group"}, {"children", children}});
        }
        for (int i = 0; i < 990; ++i) {
            model.Append("nodes", {{"name", "Tile"}, {"mesh", 0}, {"translation", {i % 33, 0, i / 33}}});
        }
        const int times = model.AddFloats({0, 1, 2, 3}, "SCALAR");
        const int values = model.AddFloats({0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0}, "VEC3");
        model.Append("animations",
                     {{"samplers", {{{"input", times}, {"output", values}}}},
                      {"channels", {{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}}}});
        model.Append("scenes", {{"nodes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}});
        return model.Glb();
    }();
    return bytes;
}

bool NoImages(tinygltf::Image*, int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// tinygltf's parse of the bytes and nothing else; false with the error when it fails.
bool BareParse(const std::string& bytes, std::string* error) {
    tinygltf::Model model;
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(&NoImages, nullptr);
    std::string warning;
    const bool parsed = parser.LoadBinaryFromMemory(&model, error, &warning,
                                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<unsigned int>(bytes.size()));
    benchmark::DoNotOptimize(model);
    return parsed;
}

void BM_TinyGltfBareParse(benchmark::State& state) {
    const std::string& bytes = LargeModel();
    for (auto _ : state) {
        std::string error;
        if (!BareParse(bytes, &error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TinyGltfBareParse)->Unit(benchmark::kMillisecond);

// The same parse after a copy of the bytes out of the packed data file: what such a copy costs
// (the loader reads the packed bytes in place).
void BM_DataFileReadAndBareParse(benchmark::State& state) {
    const std::string& bytes = LargeModel();
    datafile_mode = 1;
    datafile_init_finished = true;
    datafile_entries = {{kModel, {bytes.begin(), bytes.end()}, false}};
    for (auto _ : state) {
        const std::vector<char> file = DataFile::GetFile(kModel, "rb", false);
        tinygltf::Model model;
        tinygltf::TinyGLTF parser;
        parser.SetImageLoader(&NoImages, nullptr);
        std::string error, warning;
        const bool parsed =
            parser.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(file.data()),
                                        static_cast<unsigned int>(file.size()));
        if (!parsed) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(model);
    }
    datafile_entries.clear();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DataFileReadAndBareParse)->Unit(benchmark::kMillisecond);

// Through the packed data file, as a production loads it. Each iteration also makes a bare parse
// of the same bytes outside the measured time, so that ratio_to_bare_parse (the goal: at most 1.5)
// sets both against each other under the same load of the machine.
void BM_GltfLoaderLoad(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string& bytes = LargeModel();
    datafile_mode = 1;
    datafile_init_finished = true;
    datafile_entries = {{kModel, {bytes.begin(), bytes.end()}, false}};
    Clock::duration bare_parse{};
    Clock::duration load{};
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point bare_start = Clock::now();
        std::string error;
        if (!BareParse(bytes, &error)) state.SkipWithError(error.c_str());
        bare_parse += Clock::now() - bare_start;
        state.ResumeTiming();

        const Clock::time_point load_start = Clock::now();
        {
            SceneContent content;
            GLTF_Loader(kModel, content, false);
            benchmark::DoNotOptimize(content.primitives.data());
        }
        load += Clock::now() - load_start;
    }
    datafile_entries.clear();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    if (bare_parse.count() > 0) {
        state.counters["ratio_to_bare_parse"] =
            std::chrono::duration<double>(load) / std::chrono::duration<double>(bare_parse);
    }
    state.SetLabel("goal: ratio_to_bare_parse at most 1.5");
}
BENCHMARK(BM_GltfLoaderLoad)->Unit(benchmark::kMillisecond);

}  // namespace
