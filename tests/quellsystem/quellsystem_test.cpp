/*
 * These tests check that CreateRunSettings replaces a single global record, read back through
 * GetRunSettings, with one built from a per-production table and a data file mode. The table
 * fields come from that table and every other field from fixed defaults, whatever an earlier
 * record held. An unknown production id still installs a fresh record before throwing. SetSyncHost
 * copies into a fixed-size buffer.
 */
#include "quellsystem/quellsystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Holds the values the table should give one production, so a row can be compared field by field
// against the record.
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

constexpr const char* kLogo = "data/common/images/quelmark_logo_16_9.png";

// Known ids are 0 and 3 to 9. Ids 1 and 2 fall in the gap, so the unknown-id test uses them
// alongside ids outside the range.
const ProductionRow kRows[] = {
    {0, "Internal debug", kLogo, 0, 500, "", 174.0f, 0.0f, 21, 9},
    {3, "murrel - loopward", "", 2, 1000, "data/music/Zandrik_-_Loopward.mp3", 128.0f, 0.0f, 21, 9},
    {4, "murrel - saline dusk", "", 2, 2500, "data/music/Zandrik-Saline_Dusk.mp3", 128.0f, 0.0f, 21, 9},
    {5, "murrel - ombrelle", "", 2, 2500, "data/music/ombrelle.xml", 666.0f, 0.0f, 21, 9},
    {6, "GLIMT 2019", kLogo, 0, 1500, "data/music/glimt2019.xml", 75.0f, 0.0f, 21, 9},
    {7, "Quelmark Recycling System", kLogo, 0, 1000, "data/music/tindrel2020.xml", 140.0f, -0.04f, 21, 9},
    {8, "Quelmark Star System", kLogo, 0, 500, "data/music/quelmark-star-system.xml", 160.0f, 0.0f, 21, 9},
    {9, "Go Live", kLogo, 0, 500, "data/music/glimt_2022_acid.xml", 75.0f, 0.0f, 16, 9},
};

// Checks the fields the table does not set. They must be the same for every production, after a
// throw, and after a previous record was edited.
void ExpectDefaultsOutsideTheTable(const RunSettings& s) {
    EXPECT_STREQ(s.sync_host, "127.0.0.1");
    EXPECT_EQ(s.width, -1);
    EXPECT_EQ(s.height, -1);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.samples, 16);
    EXPECT_EQ(s.vsync, 1);
    EXPECT_EQ(s.sync_client, 0);
    EXPECT_FALSE(s.avi_dump);
    EXPECT_EQ(s.hdc, nullptr);
    EXPECT_EQ(s.hglrc, nullptr);
    EXPECT_EQ(s.hwnd, nullptr);
    EXPECT_EQ(s.hinstance, nullptr);
    EXPECT_EQ(s.volume, 1.0f);
}

TEST(RunSettingsTest, EveryProductionRowFieldByField) {
    for (const ProductionRow& row : kRows) {
        SCOPED_TRACE(row.id);
        // A mode argument of 1 gives DataFileModeRead. The unknown-id test passes 2 and expects
        // DataFileModeWrite.
        CreateRunSettings(row.id, 1);
        const RunSettings& s = GetRunSettings();
        EXPECT_EQ(s.production, row.id);
        EXPECT_EQ(s.data_file_mode, DataFileModeRead);
        EXPECT_EQ(s.title, row.title);
        EXPECT_EQ(s.loading_image, row.loading_image);
        EXPECT_EQ(s.loading_screen, row.loading_screen);
        EXPECT_EQ(s.min_loading_ms, row.min_loading_ms);
        EXPECT_EQ(s.music_path, row.music_path);
        EXPECT_EQ(s.bpm, row.bpm);
        EXPECT_EQ(s.beat_offset, row.beat_offset);
        EXPECT_EQ(s.aspect_x, row.aspect_x);
        EXPECT_EQ(s.aspect_y, row.aspect_y);
        ExpectDefaultsOutsideTheTable(s);
    }
}

TEST(RunSettingsTest, UnknownProductionThrowsWithTheNewRecordInstalled) {
    for (int32_t id : {1, 2, -1, 10}) {
        SCOPED_TRACE(id);
        // Starting from a known production with a changed width means the default checks below
        // prove the failing call replaced the record rather than keeping the old one.
        CreateRunSettings(9, 1);
        GetRunSettings().width = 1234;
        try {
            CreateRunSettings(id, 2);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unknown scene set in quellsystem.cpp!");
        }
        const RunSettings& s = GetRunSettings();
        EXPECT_EQ(s.production, id);
        EXPECT_EQ(s.data_file_mode, DataFileModeWrite);
        EXPECT_EQ(s.title, "");
        // An empty title, bpm 75 and aspect_x 21 are what a record holds when no table row fills
        // it.
        EXPECT_EQ(s.bpm, 75.0f);
        EXPECT_EQ(s.aspect_x, 21);
        ExpectDefaultsOutsideTheTable(s);
    }
}

TEST(RunSettingsTest, SecondCreationStartsFromScratch) {
    CreateRunSettings(7, 0);
    RunSettings& first = GetRunSettings();
    first.width = 800;
    first.avi_dump = true;
    first.SetSyncHost("editor.local");
    // A different production and mode. The default checks show that width 800, avi_dump and the
    // edited sync host do not carry over.
    CreateRunSettings(3, 2);
    const RunSettings& s = GetRunSettings();
    EXPECT_EQ(s.production, 3);
    EXPECT_EQ(s.data_file_mode, DataFileModeWrite);
    // Production 7's offset was -0.04, so 0 here shows the old value was dropped.
    EXPECT_EQ(s.beat_offset, 0.0f);
    EXPECT_EQ(s.title, "murrel - loopward");
    ExpectDefaultsOutsideTheTable(s);
}

TEST(RunSettingsTest, SyncHostIsCutToTheFieldAndStaysTerminated) {
    CreateRunSettings(9, 1);
    RunSettings& s = GetRunSettings();
    // 300 characters overflow the field. Only kSyncHostSize - 1 are kept, and the last byte stays
    // a terminator.
    s.SetSyncHost(std::string(300, 'h'));
    EXPECT_EQ(std::strlen(s.sync_host), RunSettings::kSyncHostSize - 1);
    EXPECT_EQ(s.sync_host[RunSettings::kSyncHostSize - 1], '\0');
    // An empty string must clear the earlier long value, not leave its tail behind.
    s.SetSyncHost("");
    EXPECT_STREQ(s.sync_host, "");
    s.SetSyncHost("localhost");
    EXPECT_STREQ(s.sync_host, "localhost");
}

}  // namespace
