/*
 * Keeps the run's single settings record behind a file-local pointer. CreateRunSettings replaces
 * that record with a fresh default one, stores the production id and data file mode, and then
 * copies the matching row of a fixed production table over the defaults. GetRunSettings asserts
 * that a record exists, so it must only be called after CreateRunSettings.
 */
#include "quellsystem/quellsystem.h"

#include <memory>
#include <stdexcept>

#include "util/exit/exit.h"

namespace {

// Each CreateRunSettings call destroys the previous record, so a reference taken from
// GetRunSettings before a later call no longer refers to a live object.
std::unique_ptr<RunSettings> g_run_settings;

constexpr const char* kLogoImage = "data/common/images/quelmark_logo_16_9.png";

// One row per production; what a row does not set keeps the record's default.
struct ProductionRow {
    int32_t id;
    const char* title;
    const char* loading_image;
    int32_t loading_screen;
    int32_t min_loading_ms;
    const char* music_path;
    float bpm;
    float beat_offset;
    int32_t aspect_x;
    int32_t aspect_y;
};

// Ids need not be contiguous: 1 and 2 have no row. The lookup is linear, and the first row with a
// matching id wins.
constexpr ProductionRow kProductions[] = {
    {0, "Internal debug", kLogoImage, 0, 500, "", 174.0f, 0.0f, 21, 9},
    {3, "murrel - loopward", "", 2, 1000, "data/music/Zandrik_-_Loopward.mp3", 128.0f, 0.0f, 21, 9},
    {4, "murrel - saline dusk", "", 2, 2500, "data/music/Zandrik-Saline_Dusk.mp3", 128.0f, 0.0f, 21, 9},
    {5, "murrel - ombrelle", "", 2, 2500, "data/music/ombrelle.xml", 666.0f, 0.0f, 21, 9},
    {6, "GLIMT 2019", kLogoImage, 0, 1500, "data/music/glimt2019.xml", 75.0f, 0.0f, 21, 9},
    {7, "Quelmark Recycling System", kLogoImage, 0, 1000, "data/music/tindrel2020.xml", 140.0f, -0.04f, 21, 9},
    {8, "Quelmark Star System", kLogoImage, 0, 500, "data/music/quelmark-star-system.xml", 160.0f, 0.0f, 21, 9},
    {9, "Go Live", kLogoImage, 0, 500, "data/music/glimt_2022_acid.xml", 75.0f, 0.0f, 16, 9},
};

void ApplyProductionTable(RunSettings& s) {
    for (const ProductionRow& row : kProductions) {
        if (row.id != s.production) continue;
        s.title = row.title;
        s.loading_image = row.loading_image;
        s.loading_screen = row.loading_screen;
        s.min_loading_ms = row.min_loading_ms;
        s.music_path = row.music_path;
        s.bpm = row.bpm;
        s.beat_offset = row.beat_offset;
        s.aspect_x = row.aspect_x;
        s.aspect_y = row.aspect_y;
        return;
    }
    // Reached only when no row matched; the fields the table would have set keep the record's
    // defaults.
    throw std::runtime_error("Unknown scene set in quellsystem.cpp!");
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
