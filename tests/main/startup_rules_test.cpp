#include "main/startup_rules.h"

#include <gtest/gtest.h>

#include "support/message_box_recorder.h"

namespace {

TEST(StartupRulesTest, WindowedForVideoDumpsAndLocalEditors) {
    struct Case {
        bool avi_dump;
        int32_t sync_client;
        const char* host;
        int32_t expected_fullscreen;
    };
    // Cases that set nothing beyond these fields and still expect 1 show that a fresh RunSettings
    // starts in full screen.
    const Case cases[] = {
        {false, 0, "127.0.0.1", 1},    // plain run keeps full screen
        {true, 0, "127.0.0.1", 0},     // a video dump runs windowed
        {false, 1, "localhost", 0},    // editor on this machine
        {false, 1, "127.0.0.1", 0},
        {false, 1, "", 0},
        {false, 1, "LOCALHOST", 1},    // the comparison is case-sensitive
        {false, 1, "editor.lan", 1},   // remote editor
        {false, 0, "localhost", 1},    // host alone does nothing without the client
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        RunSettings settings;
        settings.avi_dump = c.avi_dump;
        settings.sync_client = c.sync_client;
        settings.SetSyncHost(c.host);
        ForceWindowedWhereNeeded(settings);
        EXPECT_EQ(settings.fullscreen, c.expected_fullscreen);
    }
}

TEST(StartupRulesTest, SyncClientIsDroppedWithAWarningInWriteModeOnly) {
    for (DataFileMode mode : {DataFileModePlain, DataFileModeRead, DataFileModeWrite}) {
        SCOPED_TRACE(mode);
        MessageBoxRecorder recorder;
        RunSettings settings;
        settings.sync_client = 1;
        settings.data_file_mode = mode;
        DropSyncClientInWriteMode(settings);
        if (mode == DataFileModeWrite) {
            ASSERT_EQ(recorder.Boxes().size(), 1u);
            EXPECT_EQ(recorder.Boxes()[0].caption, "Warning");
            EXPECT_EQ(recorder.Boxes()[0].text, "Can't act as Sync Client in data file write mode!");
            EXPECT_EQ(recorder.Boxes()[0].type, os::MB_OK);
            EXPECT_EQ(settings.sync_client, 0);
        } else {
            EXPECT_TRUE(recorder.Boxes().empty());
            EXPECT_EQ(settings.sync_client, 1);
        }
    }
    // When write mode finds the client already off, it shows no box: the warning comes only when
    // there is a client to drop.
    MessageBoxRecorder recorder;
    RunSettings settings;
    settings.data_file_mode = DataFileModeWrite;
    DropSyncClientInWriteMode(settings);
    EXPECT_TRUE(recorder.Boxes().empty());
}

}  // namespace
