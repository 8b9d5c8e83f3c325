// Draws the production of the working folder (the current folder) at chosen moments, with the
// music's clock set rather than played:
//
//   zorvane_capture [options] --out DIR BEAT...     one PNG per beat, DIR/NN-beat-B.png
//   zorvane_capture [options] --timing FROM TO STEP frame times of a run through the show
//   zorvane_capture --packed [options] --floor --timing FROM TO STEP
//                                                  the same, with the start-up's irreducible work
//                                                  timed after it, side by side
//
// Options: --production N or its slug pN-... (9, "Go Live"; the working folder must be that
// production's), --packed (read data.qmk; otherwise the loose files under data/), --size WxH (1280x720),
// --samples N (16, the setup dialog's default), --lead-in BEATS (1: the frames of that much play,
// at 30 per second, are drawn before each chosen beat, so that feedback effects and launched shots
// stand as they would in play), --no-rehearsal (the music starts without the loading's rehearsal of
// the first frame, to compare the show with and without it). Timing draws every STEP beats from
// FROM to below TO, presenting each frame, and reports the start-up stages, the frame times and the
// frames that built a program.
#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "show_session.h"
#include "startup_floor.h"
#include "system/os_linux/message_box.h"
#include "system/os_linux/process_exit.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

constexpr double kFramesPerSecond = 30.0;

struct Arguments {
    ShowOptions show;
    double lead_in = 1.0;
    std::string out;
    std::vector<double> beats;
    bool timing = false;
    bool floor = false;
    double from = 0.0;
    double to = 0.0;
    double step = 0.0;
};

[[noreturn]] void Usage(const std::string& problem) {
    std::cerr << "zorvane_capture: " << problem << "\n"
              << "usage: zorvane_capture [--production N|SLUG] [--packed] [--size WxH] [--samples N] [--lead-in BEATS] [--no-rehearsal] --out DIR BEAT...\n"
              << "       zorvane_capture [--production N|SLUG] [--packed [--floor]] [--size WxH] [--samples N] [--no-rehearsal] --timing FROM TO STEP\n";
    std::exit(2);
}

double Number(const std::string& text) {
    size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        Usage("'" + text + "' is not a number");
    }
    if (used != text.size() || !std::isfinite(value)) Usage("'" + text + "' is not a number");
    return value;
}

// A production number, or a slug that starts with one: "5" and "p5-ombrelle" both give 5.
int32_t Production(const std::string& text) {
    const size_t start = !text.empty() && text[0] == 'p' ? 1 : 0;
    size_t end = start;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    const bool slug = start == 1 && end < text.size() && text[end] == '-';
    if (end == start || end - start > 3 || (start == 1 && !slug) || (start == 0 && end != text.size())) {
        Usage("--production takes a number or a slug such as p9-go-live, not '" + text + "'");
    }
    return static_cast<int32_t>(std::stoi(text.substr(start, end - start)));
}

Arguments Parse(int argc, char** argv) {
    Arguments args;
    const auto next = [&](int& i) -> std::string {
        if (i + 1 >= argc) Usage(std::string(argv[i]) + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--production") {
            args.show.production = Production(next(i));
        } else if (arg == "--packed") {
            args.show.data_file_mode = 1;
        } else if (arg == "--size") {
            const std::string size = next(i);
            if (std::sscanf(size.c_str(), "%dx%d", &args.show.width, &args.show.height) != 2 ||
                args.show.width < 17 || args.show.height < 17) {
                Usage("--size reads WxH, both sides above 16");
            }
        } else if (arg == "--samples") {
            args.show.samples = static_cast<int32_t>(Number(next(i)));
        } else if (arg == "--lead-in") {
            args.lead_in = std::max(Number(next(i)), 0.0);
        } else if (arg == "--out") {
            args.out = next(i);
        } else if (arg == "--no-rehearsal") {
            args.show.rehearsal = false;
        } else if (arg == "--floor") {
            args.floor = true;
        } else if (arg == "--timing") {
            args.timing = true;
            args.from = Number(next(i));
            args.to = Number(next(i));
            args.step = Number(next(i));
            if (args.step <= 0.0) Usage("--timing needs a positive step");
        } else if (!arg.empty() && arg[0] == '-' && (arg.size() < 2 || !std::isdigit(static_cast<unsigned char>(arg[1])))) {
            Usage("unknown option " + arg);
        } else {
            args.beats.push_back(Number(arg));
        }
    }
    if (!args.timing && (args.out.empty() || args.beats.empty())) Usage("give --out DIR and at least one beat");
    if (args.floor && (!args.timing || args.show.data_file_mode != 1)) Usage("--floor goes with --packed and --timing");
    args.show.swap = args.timing;
    return args;
}

std::string FileName(size_t index, double beat) {
    char name[64];
    std::snprintf(name, sizeof name, "%02zu-beat-%g.png", index + 1, beat);
    return name;
}

int Capture(const Arguments& args) {
    std::filesystem::create_directories(args.out);
    ShowSession show(args.show);
    // The lead-in runs at the frame rate of play.
    const double frame_beats = show.BeatsPerSecond() / kFramesPerSecond;
    const int frames = static_cast<int>(std::floor(args.lead_in / frame_beats));
    for (size_t i = 0; i < args.beats.size(); ++i) {
        const double beat = args.beats[i];
        for (int f = frames; f > 0; --f) {
            const double earlier = beat - f * frame_beats;
            if (earlier >= 0.0) show.DrawAt(earlier);
        }
        show.DrawAt(beat);
        const Picture picture = show.ReadPicture();
        const std::string path = (std::filesystem::path(args.out) / FileName(i, beat)).string();
        stbi_write_png_compression_level = 9;
        if (stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(), picture.width * 3) == 0) {
            std::cerr << "zorvane_capture: cannot write " << path << "\n";
            return 1;
        }
        std::cout << "beat " << beat << ": " << path << "\n";
    }
    return 0;
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(std::lround(fraction * static_cast<double>(values.size() - 1)));
    return values[index];
}

// The generated programs' header lines that tell them apart: the shader's name, draw mode and material.
std::string ProgramLabel(const ShaderProgram& program) {
    const std::string& source = program.GetFragmentSource();
    std::string label;
    for (const char* key : {"Shader name:", "draw_mode:", "material:"}) {
        const size_t at = source.find(key);
        if (at == std::string::npos) continue;
        const size_t start = source.find_first_not_of(' ', at + std::strlen(key));
        label += source.substr(start, source.find('\n', start) - start) + " ";
    }
    return label.empty() ? "a program without a header" : label;
}

void PrintStartup(const StartupTimes& startup, const StartupFloor* floor) {
    const double total = startup.TotalMs();
    std::printf("start-up: window and context %.0f ms, loading %.0f ms, loading hold %.0f ms, first frame %.0f ms; "
                "to the first show frame %.0f ms\n",
                startup.window_ms, startup.load_ms, startup.hold_ms, startup.first_frame_ms, total);
    std::printf("start-up less the production's minimum loading time (%.0f ms): %.0f ms\n", startup.min_loading_ms,
                startup.BeyondMinimumLoadingMs());
    if (floor == nullptr) return;
    std::printf("floor: read and inflate %.0f ms, %zu images with mip maps %.0f ms, %zu programs built and drawn "
                "with %.0f ms; together %.0f ms\n",
                floor->read_ms, floor->images, floor->images_ms, floor->programs, floor->programs_ms,
                floor->TotalMs());
    std::printf("the same programs drawn with a texture of each kind they sample: %.0f ms; together %.0f ms\n",
                floor->programs_with_textures_ms, floor->TotalWithTexturesMs());
    std::printf("start-up to the first show frame: %.2fx its floor (goal: at most 3x); %.2fx with the programs' "
                "textures bound\n",
                total / floor->TotalMs(), total / floor->TotalWithTexturesMs());
    std::printf("start-up less the minimum loading time: %.2fx its floor (goal: at most 3x)\n",
                startup.BeyondMinimumLoadingMs() / floor->TotalMs());
}

int Timing(const Arguments& args) {
    ShowSession show(args.show);
    const StartupTimes& startup = show.Startup();
    StartupFloor floor;
    if (args.floor) floor = MeasureStartupFloor("data.qmk");
    std::vector<double> times;
    double worst_beat = args.from;
    // A program first built during the show is a variant the loading's rehearsal missed: its
    // compile stalls the frame that meets it.
    std::vector<double> late_program_beats;
    for (double beat = args.from; beat < args.to; beat += args.step) {
        const size_t programs = shaderprogram_registry.size();
        const auto start = std::chrono::steady_clock::now();
        show.DrawAt(beat);
        if (shaderprogram_registry.size() > programs) {
            late_program_beats.push_back(beat);
            for (size_t i = programs; i < shaderprogram_registry.size(); ++i) {
                std::fprintf(stderr, "beat %g built %s\n", beat, ProgramLabel(*shaderprogram_registry[i]).c_str());
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (times.empty() || ms > *std::max_element(times.begin(), times.end())) worst_beat = beat;
        times.push_back(ms);
        // A run through the show takes minutes in software: a sign of life every 16 frames, and
        // every frame of a second or more, to be looked into.
        if (times.size() % 16 == 0 || ms >= 1000.0) std::fprintf(stderr, "beat %g: %.1f ms\n", beat, ms);
    }
    std::printf("size %dx%d, %d samples\n", args.show.width, args.show.height, args.show.samples);
    PrintStartup(startup, args.floor ? &floor : nullptr);
    if (times.empty()) return 0;
    std::printf("frames %zu (beats %g to %g every %g): median %.1f ms, 95th percentile %.1f ms, worst %.1f ms "
                "(beat %g)\n",
                times.size(), args.from, args.to, args.step, Percentile(times, 0.5), Percentile(times, 0.95),
                *std::max_element(times.begin(), times.end()), worst_beat);
    std::printf("worst frame: %.2fx the median (goal: at most 3x)\n",
                *std::max_element(times.begin(), times.end()) / Percentile(times, 0.5));
    std::printf("frames that built a program the loading did not: %zu", late_program_beats.size());
    for (double beat : late_program_beats) std::printf(" %g", beat);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = Parse(argc, argv);
    // No one is there to click a box: its text goes to standard error, answered with OK.
    os::SetMessageBoxHandler([](const os::MessageBoxRequest& box) {
        std::cerr << box.caption << ": " << box.text << "\n";
        return os::IDOK;
    });
    int status = 1;
    try {
        status = args.timing ? Timing(args) : Capture(args);
    } catch (const std::exception& error) {
        std::cerr << "zorvane_capture: " << error.what() << "\n";
    }
    os::ExitProcess(static_cast<unsigned>(status));
}
