#include "quellsystem/quellsystem.h"

#include <memory>
#include <stdexcept>

#include "util/exit/exit.h"

namespace {

std::unique_ptr<RunSettings> g_run_settings;

constexpr const char* kLogoImage = "data/common/images/quelmark_logo_16_9.png";

void ApplyProductionTable(RunSettings& s) {
    switch (s.production) {
        case 0:
            s.title = "Internal debug";
            s.loading_image = kLogoImage;
            s.loading_screen = 0;
            s.min_loading_ms = 500;
            s.bpm = 174.0f;
            break;
        case 3:
            s.title = "murrel - loopward";
            s.loading_screen = 2;
            s.min_loading_ms = 1000;
            s.music_path = "data/music/Zandrik_-_Loopward.mp3";
            s.bpm = 128.0f;
            break;
        case 4:
            s.title = "murrel - saline dusk";
            s.loading_screen = 2;
            s.min_loading_ms = 2500;
            s.music_path = "data/music/Zandrik-Saline_Dusk.mp3";
            s.bpm = 128.0f;
            break;
        case 5:
            s.title = "murrel - ombrelle";
            s.loading_screen = 2;
            s.min_loading_ms = 2500;
            s.music_path = "data/music/ombrelle.xml";
            s.bpm = 666.0f;
            break;
        case 6:
            s.title = "GLIMT 2019";
            s.loading_image = kLogoImage;
            s.loading_screen = 0;
            s.min_loading_ms = 1500;
            s.music_path = "data/music/glimt2019.xml";
            s.bpm = 75.0f;
            break;
        case 7:
            s.title = "Quelmark Recycling System";
            s.loading_image = kLogoImage;
            s.loading_screen = 0;
            s.min_loading_ms = 1000;
            s.music_path = "data/music/tindrel2020.xml";
            s.bpm = 140.0f;
            s.beat_offset = -0.04f;
            break;
        case 8:
            s.title = "Quelmark Star System";
            s.loading_image = kLogoImage;
            s.loading_screen = 0;
            s.min_loading_ms = 500;
            s.music_path = "data/music/quelmark-star-system.xml";
            s.bpm = 160.0f;
            break;
        case 9:
            s.title = "Go Live";
            s.loading_image = kLogoImage;
            s.loading_screen = 0;
            s.min_loading_ms = 500;
            s.music_path = "data/music/glimt_2022_acid.xml";
            s.bpm = 75.0f;
            s.aspect_x = 16;
            s.aspect_y = 9;
            break;
        default:
            throw std::runtime_error("Unknown scene set in quellsystem.cpp!");
    }
}

}  // namespace

void CreateRunSettings(const int32_t& production, const int32_t& data_file_mode) {
    g_run_settings = std::make_unique<RunSettings>();
    g_run_settings->production = production;
    g_run_settings->data_file_mode = static_cast<DataFileMode>(data_file_mode);
    ApplyProductionTable(*g_run_settings);
}

RunSettings& GetRunSettings() {
    Assert(__FILE__, __LINE__, g_run_settings != nullptr);
    return *g_run_settings;
}
