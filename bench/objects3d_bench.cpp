#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include "bench_folder.h"
#include "bench_gl_context.h"
#include "bench_runs.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "objects3d/procedural_geometry.h"
#include "util/camera/camera.h"
#include "util/data/data.h"
#include "util/light/light.h"

// One frame of a container of 10,000 instanced cubes with one shadow-casting light at 1280 x 720:
// the ambient pass, six shadow faces and the lighting pass. Run under Xvfb; LP_NUM_THREADS sets
// llvmpipe's threads.
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A folder with the committed and the generated files the container reads, side by side.
std::filesystem::path MakeWorkFolder() {
    const std::filesystem::path folder = bench_temp_path("zorvane_objects3d_bench");
    std::filesystem::remove_all(folder);
    for (const std::filesystem::path root : {ZORVANE_SOURCE_DIR, ZORVANE_GENERATED_ROOT}) {
        for (const char* part : {"data/objects3d", "data/effects/skybox", "data/util"}) {
            if (!std::filesystem::exists(root / part)) continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root / part)) {
                if (!entry.is_regular_file()) continue;
                const auto target = folder / part / entry.path().lexically_relative(root / part);
                std::filesystem::create_directories(target.parent_path());
                std::filesystem::create_symlink(entry.path(), target);
            }
        }
    }
    return folder;
}

void BM_InstancedCubesShadowed(benchmark::State& state) {
    if (!make_bench_gl_context()) return state.SkipWithError("no OpenGL context");
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = MakeWorkFolder();
    std::filesystem::current_path(folder);
    datafile_mode = 0;
    datafile_init_finished = true;
    {
        Objects3D scene;
        auto camera = scene.AddCamera();
        camera->LookAt(glm::vec3(0, 60, 120), glm::vec3(0), glm::vec3(0, 1, 0));
        auto cube = create_cube(glm::vec2(0.0f), glm::vec2(1.0f));
        scene.SetPrimitiveMaterial(*cube, std::make_shared<Material>(DefaultWhite));
        auto node = scene.AddObject(&scene.AddPrimitive(cube), nullptr);
        node->transforms.clear();
        for (int z = 0; z < 100; ++z) {
            for (int x = 0; x < 100; ++x) {
                node->transforms.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(x - 50, 0, z - 50) * 1.5f));
            }
        }
        auto light = scene.AddLight();
        light->SetPosition(glm::vec3(0, 30, 0));
        scene.FinishLoad();
        scene.Reshape(kWidth, kHeight, 16.0f / 9.0f);
        scene.SetShadows(true);
        glViewport(0, 0, kWidth, kHeight);
        // The first frame builds the programs and the shadow cube; the timed frames only draw.
        scene.DrawSceneGraph();
        glFinish();
        for (auto _ : state) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            scene.DrawSceneGraph();
            glFinish();
        }
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InstancedCubesShadowed)->Unit(benchmark::kMillisecond)->Apply(bench_runs<BenchRuns{.iterations = 10}>);

}  // namespace
