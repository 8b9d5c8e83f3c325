/*
 * Tests how Music registers sync tracks, reads them as floats, ints, bools and vectors, and talks
 * to a sync editor. The fixture runs Music on its silent clock at 120 bpm, with the millisecond
 * counter in the test's hands. Music reads tracks from files under data/sync_tracker/ when it has
 * no editor. The client tests point Music at a FakeSyncEditor on localhost, which sends row, key
 * and pause commands. Music only takes those commands in when Update runs, which the UpdateUntil
 * helper calls frame by frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "quellsystem/quellsystem.h"
#include "support/audio_files.h"
#include "support/fake_sync_editor.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/scoped_work_dir.h"
#include "support/stalled_listener.h"
#include "system/audio/manual_output.h"
#include "system/os_linux/clock.h"
#include "util/music/music.h"

namespace {

using ::testing::ContainsRegex;

// Each int becomes one char, so values above 127 such as 0x80 or 0xFF wrap into negative chars and
// keep their bit pattern in the string.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Keys {row 0: 0, linear} and {row 8: 1, step}.
const std::string kRampFile = Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0x80, 0x3F, 0});

// The silent clock at 120 beats per minute (a row is 62.5 ms) on a millisecond counter the test
// moves, with loose assets in a fresh working folder.
class MusicSyncTest : public ::testing::Test {
protected:
    // Run settings must exist before bpm and beat_offset are set on them. The clock source is
    // replaced so that the silent clock reads _tick instead of the system counter.
    void SetUp() override {
        CreateRunSettings(0, 0);
        GetRunSettings().bpm = 120.0f;
        GetRunSettings().beat_offset = 0.0f;
        audio::UseManualOutput(true);
        os::ClockSource clocks;
        clocks.tick_count_ms = [this] { return _tick; };
        os::SetClockSource(clocks);
    }
    // Undoes SetUp in reverse order, so that later tests get the real clock and audio output back.
    void TearDown() override {
        os::ResetClockSource();
        audio::UseManualOutput(false);
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    // A non-zero start value, so that a position measured from the counter's value at Start
    // differs from the raw counter.
    uint64_t _tick = 1000;
};

TEST_F(MusicSyncTest, TheFirstRegistrationHoldsAndUnknownNamesThrow) {
    _dir.Write("data/sync_tracker/_fade.track", Bytes({0, 0, 0, 0}));
    Music music;
    // A name is kept on its first registration: the later calls keep the default 5 and 1, and ask
    // for no file again.
    music.AddSyncTrack("fade", 5.0f, true);
    music.AddSyncTrack("fade", 2.0f, true);
    music.AddSyncTrack("plain", 1.0f, false);
    music.AddSyncTrack("plain", 2.0f, false);
    // Registered once, the file is not read again.
    std::filesystem::remove(_dir.Path() / "data/sync_tracker/_fade.track");
    // Would fail if it read the file again, since the file was just removed, so a repeated
    // registration must return before any file access.
    music.AddSyncTrack("fade", 3.0f, true);
    ASSERT_EQ(music._sync_values.size(), 2u);
    // The file at 30 s and the plain track both give their registration defaults here, not the
    // values of the later calls.
    music.SetPositionSeconds(30.0);
    EXPECT_EQ(music.GetSyncValue("fade"), 5.0f);
    EXPECT_EQ(music.GetSyncValue("plain"), 1.0f);

    // Turns a read into the text of the runtime_error it throws, so a test can compare messages; a
    // read that does not throw gives "no exception".
    const auto message_of = [&music](const auto& read) -> std::string {
        try {
            read();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no exception";
    };
    // Names are matched exactly: a different case, a prefix and the empty name all fail, and the
    // message quotes the name as asked.
    EXPECT_EQ(message_of([&] { music.GetSyncValue("Fade"); }), "Can't find sync value for Fade");
    EXPECT_EQ(message_of([&] { music.GetSyncInt("fad"); }), "Can't find sync value for fad");
    EXPECT_EQ(message_of([&] { music.GetSyncBool(""); }), "Can't find sync value for ");
    // The last of the three names is looked up first.
    music.AddSyncTrack("pos.x", 1.0f, false);
    // "pos.x" exists but "pos.z" does not, so the message shows that pos.z was looked up before
    // pos.x.
    EXPECT_EQ(message_of([&] { music.GetSyncVec3("pos.", "x", "y", "z"); }), "Can't find sync value for pos.z");
}

TEST_F(MusicSyncTest, TrackValuesAreReadAtTheRowPlusThreeHundredths) {
    _dir.Write("data/sync_tracker/_ramp.track", kRampFile);
    Music music;
    // The default 9 is never read, since the file's keys cover every case below.
    music.AddSyncTrack("ramp", 9.0f, true);
    struct Case {
        double seconds;
        float value;
    };
    // Row = 16 x seconds at 120 bpm; 0.03 rows later the keys are read.
    for (const Case c : {Case{0.25, 0.50375f}, Case{0.125, 0.25375f}, Case{-1.0, 0.0f}, Case{0.49, 0.98375f},
                         Case{0.5, 1.0f}, Case{100.0, 1.0f}}) {
        music.SetPositionSeconds(c.seconds);
        EXPECT_FLOAT_EQ(music.GetSyncValue("ramp"), c.value) << c.seconds;
    }
    // Just before row 8 the extra 0.03 reaches the step key.
    music.SetPositionSeconds(0.4990);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ramp"), 1.0f);
    // A quarter beat is two rows at eight rows a beat: 0.125 s plus 0.25 beats is beat 0.5, row 4,
    // the same reading as at 0.25 s.
    music._beat_offset = 0.25;  // two rows later
    music.SetPositionSeconds(0.125);
    EXPECT_FLOAT_EQ(music.GetSyncValue("ramp"), 0.50375f);
}

TEST_F(MusicSyncTest, IntBoolAndVectorReadings) {
    Music music;
    struct Case {
        float value;
        int32_t as_int;
        bool as_bool;
    };
    // Int readings cut toward zero (-0.7 gives 0, -3.5 gives -3), NaN gives 0, and values out of
    // range clamp to the int32 limits. Bool readings are true only strictly above 0.5, so 0.5 is
    // false and 0.5001 true, while NaN and negatives are false.
    const Case cases[] = {
        {-0.7f, 0, false},
        {2.99f, 2, true},
        {0.5f, 0, false},
        {0.5001f, 0, true},
        {-3.5f, -3, false},
        {std::nanf(""), 0, false},
        {1e10f, std::numeric_limits<int32_t>::max(), true},
        {-1e10f, std::numeric_limits<int32_t>::min(), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A new name for each case, since a second registration under one name would keep the
        // first value.
        const std::string name = "v" + std::to_string(i);
        music.AddSyncTrack(name, cases[i].value, false);
        EXPECT_EQ(music.GetSyncInt(name), cases[i].as_int) << cases[i].value;
        EXPECT_EQ(music.GetSyncBool(name), cases[i].as_bool) << cases[i].value;
    }
    music.AddSyncTrack("eyeX", 1.0f, false);
    music.AddSyncTrack("eyeY", 2.0f, false);
    music.AddSyncTrack("eyeZ", 3.0f, false);
    // The three suffixes are joined to the prefix and fill x, y and z in the order given, not in
    // alphabetical order.
    EXPECT_EQ(music.GetSyncVec3("eye", "Z", "X", "Y"), glm::vec3(3.0f, 1.0f, 2.0f));
}

TEST_F(MusicSyncTest, KeysOfOtherTypesAndNaNValuesInATrackFileAreReadAsTheyStand) {
    // {row 0: 1, type 9}, {row 8: NaN, step}, {row 16: 3, type 255}
    _dir.Write("data/sync_tracker/_odd.track", Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 9, 8, 0, 0, 0, 0,
                                                      0, 0xC0, 0x7F, 0, 16, 0, 0, 0, 0, 0, 0x40, 0x40, 0xFF}));
    Music music;
    music.AddSyncTrack("odd", 7.0f, true);
    // Row = 16 x seconds at 120 bpm.
    music.SetPositionSeconds(0.25);
    // At row 4.03, between the type 9 key and the next key, the reading is 0, not the key's 1.
    EXPECT_EQ(music.GetSyncValue("odd"), 0.0f);
    music.SetPositionSeconds(0.75);
    // Row 12.03 falls after the NaN step key, and the NaN comes out unchanged; the int reading of
    // it is 0, as in the int and bool table.
    EXPECT_TRUE(std::isnan(music.GetSyncValue("odd")));
    EXPECT_EQ(music.GetSyncInt("odd"), 0);
    music.SetPositionSeconds(2.0);
    // Row 32 is past the last key, whose 3 holds there despite its type.
    EXPECT_EQ(music.GetSyncValue("odd"), 3.0f);
}

TEST_F(MusicSyncTest, ADamagedTrackFileEndsTheRunAtRegistration) {
    // The expected output names this file as stating 2 keys but ending in key 1.
    _dir.Write("data/sync_tracker/_bad.track", Bytes({2, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0x80, 0x3F, 1}));
    // Runs in a child process, since a damaged file ends the run with exit code 1. Stdout goes to
    // stderr and message boxes are printed, so the regex sees the log line and the error box in
    // one stream.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Music music;
            music.AddSyncTrack("bad", 1.0f, true);
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex("Track file 'data/sync_tracker/_bad\\.track' is damaged: states 2 keys but ends in key 1\n"
                      "(.|\n)*Error in file src/util/music/music_sync\\.cpp:[0-9]+:\nFailed to open track bad!\n"));
}

// A client of a fake editor: Music connects to it while it is built.
class MusicSyncClientTest : public MusicSyncTest {
protected:
    // The base SetUp runs first so the clock and run settings exist. The global editor port is
    // saved and pointed at the fake editor before any Music is built in the test body.
    void SetUp() override {
        MusicSyncTest::SetUp();
        _saved_port = sync_editor_port;
        sync_editor_port = _editor.Port();
        GetRunSettings().sync_client = 1;
        GetRunSettings().SetSyncHost("127.0.0.1");
    }
    // Restores the global port before the base TearDown, so that no later test connects to this
    // fixture's closed editor.
    void TearDown() override {
        sync_editor_port = _saved_port;
        MusicSyncTest::TearDown();
    }

    // Frames until done() holds, each with the millisecond counter where it stands.
    template <typename Done>
    void UpdateUntil(Music& music, Done done) {
        // At most 400 frames, 5 ms apart: about two seconds for the editor's bytes to arrive
        // before the test checks done() again.
        for (int frame = 0; frame < 400 && !done(); ++frame) {
            music.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Built before the test body runs, so its port is ready when SetUp reads it.
    FakeSyncEditor _editor;
    uint16_t _saved_port = 0;
};

TEST_F(MusicSyncClientTest, TheEditorEditsValuesMovesAndPausesTheClockAndIsRejoinedAfterADrop) {
    Music music;
    // Music connects from its constructor, so the editor has a client and its greeting before any
    // track exists.
    ASSERT_TRUE(_editor.WaitForClient());
    EXPECT_EQ(_editor.Greeting(), "hello, synctracker!");
    music.AddSyncTrack("fade", 2.0f, true);
    music.AddSyncTrack("ramp", 7.0f, true);
    music.AddSyncTrack("fade", 3.0f, true);
    // 18 bytes hold exactly the two requests, "fade" then "ramp". The repeated "fade" sends
    // nothing.
    EXPECT_EQ(_editor.Receive(9 + 9), GetTrackRequest("fade") + GetTrackRequest("ramp"));
    EXPECT_EQ(music.GetSyncValue("fade"), 2.0f);  // its default until the editor sends keys

    music.Start();
    ASSERT_TRUE(_editor.Send(SetKeyCommand(0, 0, 0.0f, SyncKeyLinear)));
    ASSERT_TRUE(_editor.Send(SetKeyCommand(0, 8, 1.0f, SyncKeyStep)));
    ASSERT_TRUE(_editor.Send(SetRowCommand(4)));
    // _tick stands still here, so only the editor's row command can move the silent clock.
    UpdateUntil(music, [&] { return music._dummy_ms == 250; });
    EXPECT_EQ(music._dummy_ms, 250);  // row 4 x 62.5 ms
    // At row 4 the editor's keys on track 0 give the same reading as the ramp file: 4.03/8 =
    // 0.50375.
    EXPECT_FLOAT_EQ(music.GetSyncValue("fade"), 0.50375f);
    // The first frame reported row 0, the frame after the seek row 4.
    music.Update();
    // Two row reports of 5 bytes each; the extra Update makes sure the second has been sent.
    EXPECT_EQ(_editor.Receive(10), SetRowReport(0) + SetRowReport(4));

    ASSERT_TRUE(_editor.Send(SetRowCommand(5)));
    ASSERT_TRUE(_editor.Send(PauseCommand(1)));
    UpdateUntil(music, [&] { return music._paused; });
    // 5 × 62.5 = 312.5 ms, stored as 312.
    EXPECT_EQ(music._dummy_ms, 312);  // 5 x 62.5 truncated
    _tick += 1000;
    music.Update();
    EXPECT_EQ(music._dummy_ms, 312);  // paused: the clock stands and no row is sent
    ASSERT_TRUE(_editor.Send(PauseCommand(0)));
    UpdateUntil(music, [&] { return !music._paused; });
    // 125 ms on the counter after resuming moves the clock from 312 to 437. 437 / 62.5 = 6.99, so
    // the reported row is 6.
    _tick += 125;
    music.Update();
    EXPECT_EQ(music._dummy_ms, 437);  // resumed from where it stood
    EXPECT_EQ(_editor.Receive(5), SetRowReport(6));

    // An unknown command drops the connection; the same frame rejoins the editor on localhost,
    // which asks for every track again and clears their keys.
    ASSERT_TRUE(_editor.Send({6}));
    ::testing::internal::CaptureStderr();
    // Accepted() reaching 2 shows that the dropped client connected a second time within the same
    // run of frames.
    UpdateUntil(music, [&] { return _editor.Accepted() == 2; });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "unknown cmd: 06\n");
    ASSERT_TRUE(_editor.WaitForClient());
    EXPECT_EQ(_editor.Greeting(), "hello, synctracker!");
    EXPECT_EQ(_editor.Receive(9 + 9), GetTrackRequest("fade") + GetTrackRequest("ramp"));
    // After the rejoin the tracks read 0, not their registration defaults, since their keys are
    // cleared and the editor has sent none yet.
    EXPECT_EQ(music.GetSyncValue("fade"), 0.0f);
    EXPECT_EQ(music.GetSyncValue("ramp"), 0.0f);
}

TEST_F(MusicSyncClientTest, AStalledEditorHoldsNoFrameLongerThanTheConnectTimeOut) {
    Music music;
    ASSERT_TRUE(_editor.WaitForClient());
    // The editor's process stops: its accept queue fills and the connection it had is gone.
    StalledListener stalled(0);
    ASSERT_TRUE(stalled.FillBacklog());
    sync_editor_port = stalled.Port();
    // Closing the editor's side makes Music's next Update find the connection gone and try to
    // rejoin the stalled port.
    _editor.CloseClient();
    // Every frame tries once to rejoin; none waits more than the connect time-out (a correctness
    // bound: an unbounded connect waits for minutes).
    for (int frame = 0; frame < 3; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        music.Update();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Five times the connect time-out leaves room for scheduling while still ruling out a
        // connect that waits without a bound.
        EXPECT_LT(ms, 5 * SyncDevice::kConnectTimeoutMs) << "frame " << frame;
    }
    // Every rejoin failed, so the device stays unconnected and the frames above kept running.
    EXPECT_FALSE(music._sync_device->IsConnected());
}

TEST_F(MusicSyncClientTest, TheEditorSeeksAndPausesTheStream) {
    GetRunSettings().music_path = audio_test::TonePath("tone_1k_2s.ogg");
    Music music;
    ASSERT_TRUE(_editor.WaitForClient());
    music.Start();
    // With a stream, the editor's row moves the play position: row 8 is 0.5 s, 22050 frames of 4
    // bytes.
    ASSERT_TRUE(_editor.Send(SetRowCommand(8)));  // 0.5 s
    ASSERT_TRUE(_editor.Send(PauseCommand(1)));
    UpdateUntil(music, [&] { return music._paused; });
    EXPECT_EQ(music.GetRawPosition(), 22050 * 4);
    // While paused, rendering output does not move the position, and the stream still counts as
    // running.
    audio::RenderManualOutput(1000);
    EXPECT_EQ(music.GetRawPosition(), 22050 * 4);
    EXPECT_TRUE(music.IsRunning());
    ASSERT_TRUE(_editor.Send(PauseCommand(0)));
    UpdateUntil(music, [&] { return !music._paused; });
    audio::RenderManualOutput(2205);
    // After resuming, the position grows by exactly the 2205 frames rendered.
    EXPECT_EQ(music.GetRawPosition(), (22050 + 2205) * 4);
}

TEST_F(MusicSyncClientTest, TheTracksAreSavedAtTheEndAndAFailureOnlyShowsABox) {
    {
        Music music;
        ASSERT_TRUE(_editor.WaitForClient());
        music.AddSyncTrack("fade", 0.5f, true);
    }
    EXPECT_EQ(std::filesystem::file_size(_dir.Path() / "data/sync_tracker/_fade.track"), 13u);

    std::filesystem::remove_all(_dir.Path() / "data");
    // A file named data stands where the track folder would go, so saving at destruction must
    // fail.
    _dir.Write("data", "a file where the folder should be");
    MessageBoxRecorder boxes;
    {
        Music music;
        ASSERT_TRUE(_editor.WaitForClient());
        music.AddSyncTrack("fade", 0.5f, true);
    }
    // The failure shows exactly one OK box and does not end the run.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Failed to save sync tracks!");
    EXPECT_EQ(boxes.Boxes()[0].text, "Failed to save sync tracks, check your directory structure!");
    EXPECT_EQ(boxes.Boxes()[0].type, os::MB_OK);
}

TEST_F(MusicSyncClientTest, AnEditorThatCannotBeReachedAtTheStartEndsTheRun) {
    uint16_t closed_port = 0;
    {
        // A FakeSyncEditor built and destroyed at once leaves a port that nothing listens on.
        FakeSyncEditor gone;
        closed_port = gone.Port();
    }
    // Set in the parent, so the child forked by EXPECT_EXIT connects to the same closed port.
    sync_editor_port = closed_port;
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            Music music;
        },
        ::testing::ExitedWithCode(1),
        // The child process finds its own closed port.
        ContainsRegex("music_sync\\.cpp:[0-9]+:\nSync tracker failed to connect to host 127\\.0\\.0\\.1:[0-9]+\n"));
}

}  // namespace
