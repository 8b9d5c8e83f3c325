// Runs a production's start-up without the setup dialog, in a hidden window, for the build:
//
//   zorvane_production_tool track-names --production N --out FILE --save-dir DIR
//     builds the production's scene manager as a sync-tracker client of a stand-in editor that
//     sets no keys, writes every registered track name to FILE (one a line, in registration order)
//     and leaves the tracks its shut-down saves below DIR/data/sync_tracker/.
//   zorvane_production_tool pack --production N
//     builds it in data-file write mode and writes data.qmk.
//
// Both run in the production's working folder and read its loose files. Boxes go to standard
// error instead of the screen, so that a fault ends the run with exit code 1 instead of waiting.
#include <charconv>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/show_loading.h"
#include "quellsystem/quellsystem.h"
#include "scenes/scenes.h"
#include "stand_in_editor.h"
#include "system/os_linux/app_window.h"
#include "system/os_linux/gl_context.h"
#include "system/os_linux/gl_extension_check.h"
#include "system/os_linux/message_box.h"
#include "system/os_linux/process_exit.h"
#include "system/os_linux/window.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/music/music.h"

namespace {

// Small, since nothing is shown; 16:9 like the shipped production.
constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 360;

constexpr const char* kUsage =
    "usage: zorvane_production_tool track-names --production N --out FILE --save-dir DIR\n"
    "       zorvane_production_tool pack --production N\n";

enum class Command { TrackNames, Pack };

struct Options {
    Command command = Command::Pack;
    int32_t production = 0;
    std::string out;
    std::string save_dir;
};

std::optional<int32_t> ParseNumber(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Options options;
    const std::string_view command = argv[1];
    if (command == "track-names") {
        options.command = Command::TrackNames;
    } else if (command != "pack") {
        return std::nullopt;
    }
    bool have_production = false;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--production") {
            const auto number = ParseNumber(value);
            if (!number) return std::nullopt;
            options.production = *number;
            have_production = true;
        } else if (name == "--out" && options.command == Command::TrackNames) {
            options.out = value;
        } else if (name == "--save-dir" && options.command == Command::TrackNames) {
            options.save_dir = value;
        } else {
            return std::nullopt;
        }
    }
    if (argc % 2 != 0 || !have_production) return std::nullopt;
    if (options.command == Command::TrackNames && (options.out.empty() || options.save_dir.empty())) {
        return std::nullopt;
    }
    return options;
}

void ReportBoxesOnStderr() {
    os::SetMessageBoxHandler([](const os::MessageBoxRequest& request) {
        std::cerr << request.caption << ": " << request.text << std::endl;
        return os::IDOK;
    });
}

// Written last, once the run has ended cleanly, so that a failed run leaves no list behind.
void WriteTrackNames(const std::vector<std::string>& names, const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& name : names) out << name << '\n';
    out.close();
    if (!out) ExitMsgFmt(__FILE__, __LINE__, "Failed to write the track names to {}", path.string());
}

void TakeDown(std::unique_ptr<Scenes> scenes) {
    ReleaseLoadingScreen();
    scenes.reset();
    os::wglDeleteContext(GetRunSettings().hglrc);
}

void Run(const Options& options) {
    const int32_t mode = options.command == Command::Pack ? DataFileModeWrite : DataFileModePlain;
    CreateRunSettings(options.production, mode);
    RunSettings& settings = GetRunSettings();
    settings.fullscreen = 0;
    settings.width = kWindowWidth;
    settings.height = kWindowHeight;
    settings.vsync = 0;

    // Outlives the scene manager, whose music clock talks to it until it goes.
    std::unique_ptr<StandInEditor> editor;
    if (options.command == Command::TrackNames) {
        editor = std::make_unique<StandInEditor>();
        sync_editor_port = editor->Port();
        settings.sync_client = 1;
        std::strcpy(settings.sync_host, "127.0.0.1");
    }

    CreateAppWindow();
    os::ShowWindow(settings.hwnd, os::SW_HIDE);
    InitGlew();
    CheckGLExtensions();

    auto scenes = LoadShow(settings);
    if (options.command == Command::Pack) {
        DataFile::Write("data.qmk");
        TakeDown(std::move(scenes));
        return;
    }
    std::vector<std::string> names;
    for (const SyncValue& value : scenes->GetMusic()._sync_values) names.push_back(value.name);
    const std::filesystem::path out = std::filesystem::absolute(options.out);
    // The client saves every track when the music clock goes: there, not in the working folder.
    std::filesystem::create_directories(options.save_dir);
    std::filesystem::current_path(options.save_dir);
    TakeDown(std::move(scenes));
    WriteTrackNames(names, out);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    ReportBoxesOnStderr();
    try {
        Run(*options);
    } catch (const std::exception& e) {
        ExitMsgFmt(__FILE__, __LINE__, "Caught Exception in main: {}", e.what());
    }
    os::ExitProcess(0);
}
