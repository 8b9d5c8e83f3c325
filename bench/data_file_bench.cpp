/*
 * Measures the packed data-file reader against zlib alone on the same compressed stream.
 * MixedPackedFile builds a mixed set of entries once, writes them with DataFile::Write and keeps
 * the file's path, its compressed stream and its stated uncompressed size. All three benchmarks
 * share that static, and its destructor deletes the file at exit. The read benchmark goes through
 * DataFile::Read and the global entry list; the other two call uncompress directly, once into new
 * memory per iteration and once into a reused buffer.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_runs.h"
#include "util/data/data.h"

namespace {

// About 50 MB in the proportions of a production: shader text, image-like data with some
// structure, music streams that do not compress, and models made of floats.
std::vector<DataFileEntry> MixedEntries() {
    std::vector<DataFileEntry> entries;
    uint32_t state = 12345;
    // A fixed-seed linear congruential generator, so every run packs the same bytes; taking the
    // top eight bits makes each result 0 to 255.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    const std::string shader_line = "    vec3 n = normalize(NormalMatrix * VertexNormal); // light and colour\n";
    // 400 pieces of at least 24 KB of repeating text, about 10 MB that compresses well.
    for (int i = 0; i < 400; ++i) {
        std::string text;
        while (text.size() < 24 * 1024) text += shader_line + std::to_string(next()) + ";\n";
        text += '\0';
        entries.push_back(
            {"data/common/shaders/piece" + std::to_string(i) + ".glsl", {text.begin(), text.end()}, false});
    }
    for (int i = 0; i < 20; ++i) {
        std::vector<char> image(1024 * 1024);
        // A ramp that repeats every 4096 bytes, (p % 4096) / 16 giving 0 to 255, plus up to 7 of
        // noise: structured but not constant.
        for (size_t p = 0; p < image.size(); ++p) image[p] = static_cast<char>((p % 4096) / 16 + (next() & 7));
        entries.push_back({"data/textures/tex" + std::to_string(i) + ".raw", std::move(image), false});
    }
    for (int i = 0; i < 2; ++i) {
        // Two 7 MB streams of generator output, which zlib cannot shrink.
        std::vector<char> song(7 * 1024 * 1024);
        for (char& c : song) c = static_cast<char>(next());
        entries.push_back({"data/music/song" + std::to_string(i) + ".mp3", std::move(song), false});
    }
    for (int i = 0; i < 10; ++i) {
        std::vector<char> model(640 * 1024);
        for (size_t p = 0; p + 4 <= model.size(); p += 4) {
            // Small floats from p % 1000 scaled by 0.01, plus 0 to 3, so the bytes partly repeat.
            const float f = static_cast<float>(p % 1000) * 0.01f + static_cast<float>(next() & 3);
            std::memcpy(model.data() + p, &f, 4);
        }
        entries.push_back({"data/models/m" + std::to_string(i) + ".glb", std::move(model), false});
    }
    return entries;
}

struct PackedFile {
    ~PackedFile() {
        if (!path.empty()) std::filesystem::remove(path);
    }
    std::string path;
    std::string compressed_stream;
    uint32_t uncompressed_size = 0;
};

const PackedFile& MixedPackedFile() {
    static const PackedFile packed = [] {
        PackedFile file;
        file.path = (bench_temp_path("zorvane_bench_data.qmk")).string();
        // Standard output is silenced while writing. A null buffer sets the stream's bad bit,
        // hence the clear before the buffer is put back.
        std::streambuf* saved = std::cout.rdbuf(nullptr);
        datafile_mode = 2;
        datafile_entries = MixedEntries();
        DataFile::Write(file.path);
        // Frees the written entries; the read benchmark fills the list itself.
        datafile_entries.clear();
        std::cout.clear();
        std::cout.rdbuf(saved);

        std::ifstream in(file.path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The compressed stream starts after a 24-byte header, whose bytes 20 to 23 hold the
        // uncompressed size, least significant byte first.
        file.compressed_stream = bytes.substr(24);
        for (int i = 0; i < 4; ++i) {
            file.uncompressed_size |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[20 + i])) << (8 * i);
        }
        return file;
    }();
    return packed;
}

}  // namespace

// The whole reader: the file read, the decompression and the split into entries.
static void BM_DataFileRead(benchmark::State& state) {
    const PackedFile& file = MixedPackedFile();
    for (auto _ : state) {
        // Each iteration resets the reader's globals so that Read loads the whole file again
        // rather than keeping the last result.
        datafile_entries.clear();
        datafile_read_done = false;
        datafile_mode = 1;
        DataFile::Read(file.path);
        benchmark::DoNotOptimize(datafile_entries.data());
    }
    state.counters["entries"] = static_cast<double>(datafile_entries.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.uncompressed_size);
    datafile_entries.clear();
}
BENCHMARK(BM_DataFileRead)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.repetitions = 5}>)->ReportAggregatesOnly(true);

// The floor: zlib alone, one-shot, decompressing the same stream from memory into new memory of
// the stated size, as the reader's entries are new memory too.
static void BM_BareUncompress(benchmark::State& state) {
    const PackedFile& file = MixedPackedFile();
    for (auto _ : state) {
        // There is no zero-fill, so only the allocation and the decompression are timed.
        const auto out = std::make_unique_for_overwrite<Bytef[]>(file.uncompressed_size);
        // Going in, this is the buffer's size; coming out, it is the number of bytes uncompress
        // wrote, which must equal the stated size.
        uLongf produced = file.uncompressed_size;
        const int status =
            uncompress(out.get(), &produced, reinterpret_cast<const Bytef*>(file.compressed_stream.data()),
                       file.compressed_stream.size());
        if (status != Z_OK || produced != file.uncompressed_size) state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.uncompressed_size);
}
BENCHMARK(BM_BareUncompress)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.repetitions = 5}>)->ReportAggregatesOnly(true);

// The same into one buffer that stays from run to run: zlib's speed without the cost of new memory.
static void BM_BareUncompressReusedBuffer(benchmark::State& state) {
    const PackedFile& file = MixedPackedFile();
    // Allocated once, outside the loop.
    std::vector<Bytef> out(file.uncompressed_size);
    for (auto _ : state) {
        uLongf produced = out.size();
        const int status =
            uncompress(out.data(), &produced, reinterpret_cast<const Bytef*>(file.compressed_stream.data()),
                       file.compressed_stream.size());
        if (status != Z_OK || produced != out.size()) state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.uncompressed_size);
}
BENCHMARK(BM_BareUncompressReusedBuffer)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.repetitions = 5}>)->ReportAggregatesOnly(true);
