#include "util/music/sync/sync_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_sync_editor.h"
#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "support/stalled_listener.h"
#include "system/os_linux/clock.h"
#include "util/music/sync/data_file_track.h"

namespace {

// Stands in for the music clock: records what the editor asks of it.
struct PlaybackRecorder {
    bool playing = true;
    std::vector<int32_t> rows_set;
    std::vector<int32_t> pauses;
};

SyncCallbacks RecorderCallbacks() {
    return SyncCallbacks{
        [](void* data, int32_t flag) { static_cast<PlaybackRecorder*>(data)->pauses.push_back(flag); },
        [](void* data, int32_t row) { static_cast<PlaybackRecorder*>(data)->rows_set.push_back(row); },
        [](void* data) { return static_cast<PlaybackRecorder*>(data)->playing ? 1 : 0; },
    };
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<SyncDevice> MakeClient() {
    return std::make_unique<SyncDevice>("data/sync_tracker/", true, StdioSyncIo(), RecorderCallbacks());
}

// A client device talking to a fake editor on a free port, in a fresh working folder.
class SyncDeviceTest : public ::testing::Test {
protected:
    SyncDeviceTest() : _saved_port(sync_editor_port) { sync_editor_port = _editor.Port(); }
    ~SyncDeviceTest() override { sync_editor_port = _saved_port; }

    // Connects, registers tracks "a" (default 3) and "b" (default 1) and takes their requests.
    void ConnectWithTwoTracks() {
        ASSERT_EQ(_device->Connect("127.0.0.1"), 0);
        ASSERT_TRUE(_editor.WaitForClient());
        ASSERT_NE(_device->GetTrack("a", 3.0f), nullptr);
        ASSERT_NE(_device->GetTrack("b", 1.0f), nullptr);
        ASSERT_EQ(_editor.Receive(2 * 6), GetTrackRequest("a") + GetTrackRequest("b"));
    }

    void Send(const std::vector<unsigned char>& bytes) { ASSERT_TRUE(_editor.Send(bytes)); }

    // Frames until done() holds; the editor's bytes may take a moment to arrive. Returns the
    // last Update's result.
    template <typename Done>
    int UpdateUntil(Done done, int32_t row = 0) {
        int result = 0;
        for (int frame = 0; frame < 400; ++frame) {
            result = _device->Update(row, &_playback);
            if (done()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return result;
    }
    int UpdateUntilDropped() {
        return UpdateUntil([this] { return !_device->IsConnected(); });
    }
    const std::vector<SyncTrackKey>& Keys(size_t track) { return _device->Tracks().at(track)->Keys(); }
    // One frame as the music clock runs it (the update, and a reconnect when the connection is
    // gone); how long it held the frame, in milliseconds.
    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        if (_device->Update(0, &_playback) != 0) _device->Connect("localhost");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    ScopedWorkDir _dir;
    FakeSyncEditor _editor;
    uint16_t _saved_port;
    PlaybackRecorder _playback;
    std::unique_ptr<SyncDevice> _device = MakeClient();
};

TEST_F(SyncDeviceTest, GreetsAndRequestsTracksInRegistrationOrderAgainOnEveryConnect) {
    ASSERT_EQ(_device->Connect("127.0.0.1"), 0);
    ASSERT_TRUE(_editor.WaitForClient());
    EXPECT_EQ(_editor.Greeting(), "hello, synctracker!");

    SyncTrack* camera = _device->GetTrack("camera.x", 3.0f);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(_device->GetTrack("fade", 1.0f), nullptr);
    EXPECT_EQ(_device->GetTrack("camera.x", 7.0f), camera);  // known names are not requested again
    EXPECT_EQ(_editor.Receive(13 + 9), GetTrackRequest("camera.x") + GetTrackRequest("fade"));
    // A new track holds its default until the editor sends keys.
    EXPECT_EQ(camera->Keys(), (std::vector<SyncTrackKey>{{0, 3.0f, SyncKeyStep}}));

    // Reconnecting clears every key and asks for all tracks again, in the same order.
    ASSERT_EQ(_device->Connect("localhost"), 0);
    ASSERT_TRUE(_editor.WaitForClient());
    EXPECT_EQ(_editor.Greeting(), "hello, synctracker!");
    EXPECT_EQ(_editor.Receive(13 + 9), GetTrackRequest("camera.x") + GetTrackRequest("fade"));
    EXPECT_TRUE(camera->Keys().empty());
    EXPECT_EQ(camera->GetValue(10.0), 0.0f);
}

TEST_F(SyncDeviceTest, NoEditorOrTheWrongGreetingFailsToConnect) {
    FakeSyncEditor impostor("hello, demo?");
    sync_editor_port = impostor.Port();
    EXPECT_EQ(_device->Connect("127.0.0.1"), -1);
    EXPECT_TRUE(impostor.WaitForClient());
    EXPECT_EQ(impostor.Greeting(), "hello, synctracker!");
    EXPECT_TRUE(impostor.ClientClosed());
    EXPECT_FALSE(_device->IsConnected());

    uint16_t closed_port = 0;
    {
        FakeSyncEditor gone;
        closed_port = gone.Port();
    }
    sync_editor_port = closed_port;
    EXPECT_EQ(_device->Connect("127.0.0.1"), -1);
    EXPECT_EQ(_device->Update(1, &_playback), -1);
    // Without a connection a track cannot be requested.
    EXPECT_EQ(_device->GetTrack("a", 1.0f), nullptr);
}

int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(SyncDeviceTest, AStalledEditorFailsTheConnectWithinTheConnectTimeOut) {
    StalledListener not_accepting(4);  // the connection is made, the greeting never answered
    StalledListener full(0);           // the connection request itself is dropped
    ASSERT_TRUE(full.FillBacklog());
    FakeSyncEditor silent("");  // accepts and takes the greeting, never answers it
    struct Case {
        const char* name;
        uint16_t port;
    };
    const Case cases[] = {{"not accepting", not_accepting.Port()}, {"full", full.Port()}, {"silent", silent.Port()}};
    // A correctness bound, not speed: without it the receive time-out (2 s) or, for a dropped
    // request, the kernel's connect retries (minutes) hold the call.
    const int64_t bound_ms = 5 * SyncDevice::kConnectTimeoutMs;
    for (const Case& c : cases) {
        sync_editor_port = c.port;
        // The first connect, and the reconnect a frame makes after a drop.
        for (const char* host : {"127.0.0.1", "localhost"}) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(_device->Connect(host), -1) << c.name << " " << host;
            EXPECT_LT(MsSince(start), bound_ms) << c.name << " " << host;
            EXPECT_FALSE(_device->IsConnected()) << c.name;
        }
    }

    // An editor that answers is still joined.
    sync_editor_port = _editor.Port();
    ASSERT_EQ(_device->Connect("127.0.0.1"), 0);
    ASSERT_TRUE(_editor.WaitForClient());
    EXPECT_EQ(_editor.Greeting(), "hello, synctracker!");
}

TEST_F(SyncDeviceTest, EditorCommandsEditKeysDriveThePlaybackAndSave) {
    ConnectWithTwoTracks();
    Send(SetKeyCommand(1, 8, 1.0f, SyncKeyStep));
    Send(SetKeyCommand(1, 0, 0.0f, SyncKeyLinear));  // replaces the default's step key
    Send(SetKeyCommand(0, -16, -2.5f, SyncKeyRamp));
    Send(SetKeyCommand(0, 32, 1e30f, SyncKeySmooth));
    Send(DeleteKeyCommand(0, 0));
    Send(SetRowCommand(77));
    Send(PauseCommand(1));
    Send(PauseCommand(0));
    // One frame handles every command that has arrived; the last one marks the end of the burst.
    Send(SetRowCommand(-3));
    EXPECT_EQ(UpdateUntil([this] { return _playback.rows_set.size() == 2; }), 0);

    EXPECT_EQ(Keys(1), (std::vector<SyncTrackKey>{{0, 0.0f, SyncKeyLinear}, {8, 1.0f, SyncKeyStep}}));
    EXPECT_EQ(_device->Tracks()[1]->GetValue(4.0), 0.5f);
    EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{{-16, -2.5f, SyncKeyRamp}, {32, 1e30f, SyncKeySmooth}}));
    EXPECT_EQ(_playback.rows_set, (std::vector<int32_t>{77, -3}));
    EXPECT_EQ(_playback.pauses, (std::vector<int32_t>{1, 0}));
    // Deleting a row without a key changes nothing and keeps the connection.
    Send(DeleteKeyCommand(1, 5));
    Send(SetRowCommand(1));
    UpdateUntil([this] { return _playback.rows_set.size() == 3; });
    EXPECT_TRUE(_device->IsConnected());
    EXPECT_EQ(Keys(1).size(), 2u);

    // The save command writes every track's file, keys byte for byte.
    Send(SaveTracksCommand());
    const std::filesystem::path file_b = _dir.Path() / "data/sync_tracker/_b.track";
    UpdateUntil([&] { return std::filesystem::exists(file_b); });
    const std::string expected_b(
        "\x02\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x00\x00\x00\x00"
        "\x01"
        "\x08\x00\x00\x00"
        "\x00\x00\x80\x3f"
        "\x00",
        22);
    EXPECT_EQ(ReadFile(file_b), expected_b);
    const std::vector<char> encoded_a = EncodeTrackFile(Keys(0));
    EXPECT_EQ(ReadFile(_dir.Path() / "data/sync_tracker/_a.track"), std::string(encoded_a.begin(), encoded_a.end()));

    // A player reads back exactly the keys the client saved.
    ScopedLooseAssets assets;
    SyncDevice player("data/sync_tracker/", false, DataFileSyncIo(), RecorderCallbacks());
    for (size_t i = 0; i < 2; ++i) {
        const SyncTrack* track = player.GetTrack(_device->Tracks()[i]->Name(), 42.0f);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->Keys(), Keys(i));
    }
}

TEST_F(SyncDeviceTest, ReportsTheRowOnlyWhilePlayingAndOnlyWhenItChanged) {
    ConnectWithTwoTracks();
    EXPECT_EQ(_device->Update(5, &_playback), 0);
    EXPECT_EQ(_device->Update(5, &_playback), 0);
    _playback.playing = false;
    EXPECT_EQ(_device->Update(6, &_playback), 0);
    _playback.playing = true;
    EXPECT_EQ(_device->Update(6, &_playback), 0);
    EXPECT_EQ(_device->Update(-1, &_playback), 0);
    // Rows 5, 6, -1 once each: the repeated 5 and the paused 6 were not sent.
    EXPECT_EQ(_editor.Receive(15), SetRowReport(5) + SetRowReport(6) + SetRowReport(-1));
}

TEST_F(SyncDeviceTest, AnUnknownCommandIsReportedAndDropsTheConnection) {
    for (const unsigned char code : {0x06, 0x02, 0xAB}) {
        ConnectWithTwoTracks();
        Send(SetKeyCommand(0, 4, 2.0f, SyncKeyStep));
        Send({code});
        ::testing::internal::CaptureStderr();
        const int result = UpdateUntilDropped();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(printed, "unknown cmd: " + std::string(code == 0x06 ? "06" : code == 0x02 ? "02" : "ab") + "\n");
        EXPECT_TRUE(_editor.ClientClosed());
        EXPECT_EQ(Keys(0).size(), 2u);  // what came before the bad code was applied
        EXPECT_EQ(_device->Update(1, &_playback), -1);
        _device = MakeClient();
    }
}

TEST_F(SyncDeviceTest, CommandsThatCannotBeAppliedDropTheConnection) {
    const std::vector<unsigned char> commands[] = {
        SetKeyCommand(2, 0, 1.0f, SyncKeyStep),  // only tracks 0 and 1 exist
        SetKeyCommand(0xFFFFFFFF, 0, 1.0f, SyncKeyStep),
        DeleteKeyCommand(7, 0),
    };
    for (const std::vector<unsigned char>& command : commands) {
        ConnectWithTwoTracks();
        Send(command);
        EXPECT_EQ(UpdateUntilDropped(), -1) << int(command[0]);
        EXPECT_TRUE(_editor.ClientClosed());
        EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{{0, 3.0f, SyncKeyStep}}));
        EXPECT_EQ(Keys(1), (std::vector<SyncTrackKey>{{0, 1.0f, SyncKeyStep}}));
        _device = MakeClient();
    }
}

TEST_F(SyncDeviceTest, SetKeyStoresKeysOfEveryTypeAndValueAndKeepsTheConnection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint8_t type_byte;
        float value;
        int32_t type;    // the byte widened as a signed byte
        float at_row_4;  // between the key on row 0 and {row 8: 5}; NaN: a NaN is read
    };
    const Case cases[] = {
        {4, 2.0f, 4, 0.0f},
        {0xFF, 2.0f, -1, 0.0f},
        {SyncKeyStep, nan, SyncKeyStep, nan},
        {SyncKeyLinear, nan, SyncKeyLinear, nan},
        {4, nan, 4, 0.0f},
        {SyncKeyStep, -std::numeric_limits<float>::infinity(), SyncKeyStep, -std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        ConnectWithTwoTracks();
        Send(SetKeyCommand(0, 0, c.value, c.type_byte));
        Send(SetKeyCommand(0, 8, 5.0f, SyncKeyLinear));
        Send(SetRowCommand(1));  // marks the end of the burst
        EXPECT_EQ(UpdateUntil([this] { return !_playback.rows_set.empty(); }), 0) << int(c.type_byte);
        EXPECT_TRUE(_device->IsConnected()) << int(c.type_byte);

        const std::vector<SyncTrackKey>& keys = Keys(0);
        ASSERT_EQ(keys.size(), 2u) << int(c.type_byte);
        EXPECT_EQ(keys[0].type, c.type) << int(c.type_byte);
        EXPECT_EQ(std::memcmp(&keys[0].value, &c.value, sizeof(float)), 0) << int(c.type_byte) << " " << keys[0].value;
        const float at_row_4 = _device->Tracks()[0]->GetValue(4.0);
        if (std::isnan(c.at_row_4)) {
            EXPECT_TRUE(std::isnan(at_row_4)) << int(c.type_byte) << " " << at_row_4;
        } else {
            EXPECT_EQ(at_row_4, c.at_row_4) << int(c.type_byte);
        }
        EXPECT_EQ(_device->Tracks()[0]->GetValue(9.0), 5.0f);

        // Saved, the key keeps its type byte and value bits.
        ASSERT_EQ(_device->SaveTrackFiles(), 0);
        const std::string saved = ReadFile(_dir.Path() / "data/sync_tracker/_a.track");
        ASSERT_EQ(saved.size(), 22u);
        EXPECT_EQ(static_cast<uint8_t>(saved[12]), c.type_byte);
        EXPECT_EQ(std::memcmp(saved.data() + 8, &c.value, sizeof(float)), 0);

        _playback.rows_set.clear();
        _device = MakeClient();
    }
}

TEST_F(SyncDeviceTest, AnEditorThatGoesAwayOrFallsSilentMidCommandOnlyDropsTheConnection) {
    ConnectWithTwoTracks();
    std::vector<unsigned char> cut = SetKeyCommand(0, 8, 5.0f, SyncKeyLinear);
    cut.resize(7);
    Send(cut);
    _editor.CloseClient();
    EXPECT_EQ(UpdateUntilDropped(), -1);
    EXPECT_EQ(Keys(0).size(), 1u);

    // Silent: the receive time-out ends the wait for the rest of the command.
    _device->SetReceiveTimeoutMs(100);
    ASSERT_EQ(_device->Connect("127.0.0.1"), 0);
    ASSERT_TRUE(_editor.WaitForClient());
    ASSERT_EQ(_editor.Receive(12), GetTrackRequest("a") + GetTrackRequest("b"));
    Send(cut);
    EXPECT_EQ(UpdateUntilDropped(), -1);
    EXPECT_TRUE(_editor.ClientClosed());
}

// A frame's update against a slow or flooding editor; far above the few milliseconds it takes, so
// that a busy machine passes, and far below the seconds a receive that waits for the editor holds.
constexpr double kFrameBoundMs = 250.0;

TEST_F(SyncDeviceTest, AnEditorStalledMidCommandHoldsNoFrameAndTheKeyLandsWithTheRest) {
    ConnectWithTwoTracks();
    const std::vector<unsigned char> key = SetKeyCommand(0, 8, 5.0f, SyncKeyLinear);
    Send({key.begin(), key.begin() + 7});
    double longest_ms = 0.0;
    for (int frame = 0; frame < 30; ++frame) {
        longest_ms = std::max(longest_ms, TimedFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_LT(longest_ms, kFrameBoundMs);
    EXPECT_TRUE(_device->IsConnected());
    EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{{0, 3.0f, SyncKeyStep}}));

    Send({key.begin() + 7, key.end()});
    UpdateUntil([this] { return Keys(0).size() == 2; });
    EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{{0, 3.0f, SyncKeyStep}, {8, 5.0f, SyncKeyLinear}}));
    EXPECT_EQ(_editor.Accepted(), 1);
}

TEST_F(SyncDeviceTest, AnEditorSendingAByteAtATimeHoldsNoFrameAndItsKeysLand) {
    ConnectWithTwoTracks();
    std::vector<unsigned char> bytes = SetKeyCommand(0, 16, 1.0f, SyncKeyStep);
    const std::vector<unsigned char> second = SetKeyCommand(0, 8, 2.0f, SyncKeyLinear);
    bytes.insert(bytes.end(), second.begin(), second.end());
    // The gap between bytes is well inside the receive time-out: the editor is slow, not gone.
    std::thread editor([&] {
        for (const unsigned char byte : bytes) {
            EXPECT_TRUE(_editor.Send({byte}));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    double longest_ms = 0.0;
    for (int frame = 0; frame < 400 && Keys(0).size() < 3; ++frame) {
        longest_ms = std::max(longest_ms, TimedFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    editor.join();
    EXPECT_LT(longest_ms, kFrameBoundMs);
    EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{
                           {0, 3.0f, SyncKeyStep}, {8, 2.0f, SyncKeyLinear}, {16, 1.0f, SyncKeyStep}}));
    EXPECT_EQ(_editor.Accepted(), 1);
}

TEST_F(SyncDeviceTest, AFloodOfKeysHoldsNoFrameAndEveryKeyLandsAsSent) {
    ConnectWithTwoTracks();
    // Every row of a long track twice, each pass in its own scrambled order: the second pass's keys
    // are the ones that stay. A set row marks the end of the flood.
    constexpr int64_t kRows = 400000;
    std::vector<unsigned char> flood;
    flood.reserve(2 * kRows * 14 + 5);
    std::vector<SyncTrackKey> expected(kRows);
    for (const int64_t stride : {7919, 104729}) {
        const int32_t type = stride == 7919 ? SyncKeyStep : SyncKeyLinear;
        for (int64_t i = 0; i < kRows; ++i) {
            const auto row = static_cast<int32_t>(i * stride % kRows);
            const float value = static_cast<float>(stride + i);
            const std::vector<unsigned char> command = SetKeyCommand(0, row, value, static_cast<uint8_t>(type));
            flood.insert(flood.end(), command.begin(), command.end());
            expected[row] = SyncTrackKey{row, value, type};
        }
    }
    const std::vector<unsigned char> end = SetRowCommand(1);
    flood.insert(flood.end(), end.begin(), end.end());

    std::thread editor([&] { _editor.Send(flood); });
    double longest_ms = 0.0;
    // Seconds under the sanitizers on a busy machine at worst; the limit only ends the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (_playback.rows_set.empty() && std::chrono::steady_clock::now() < deadline) {
        longest_ms = std::max(longest_ms, TimedFrame());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool landed = Keys(0) == expected;
    const size_t key_count = Keys(0).size();
    // Closing the client ends the editor's send, should the flood not have been read to its end.
    _device.reset();
    editor.join();
    EXPECT_LT(longest_ms, kFrameBoundMs);
    EXPECT_EQ(_playback.rows_set, std::vector<int32_t>{1}) << "the flood did not land in time";
    EXPECT_TRUE(landed) << key_count << " keys";
}

// The time budget and the receive time-out read the system's performance counter.
TEST_F(SyncDeviceTest, AFrameStopsAfterItsBudgetAndAPartCommandDropsOnlyAfterTheTimeOutSinceItsLastByte) {
    ConnectWithTwoTracks();
    int64_t now_us = 0;
    int64_t step_us = 1000000;  // every read of the counter finds the budget spent
    os::ClockSource clocks;
    clocks.performance_counter = [&](int64_t* count) {
        *count = now_us;
        now_us += step_us;
        return true;
    };
    clocks.performance_frequency = [](int64_t* frequency) {
        *frequency = 1000000;
        return true;
    };
    os::SetClockSource(clocks);
    struct ClockReset {
        ~ClockReset() { os::ResetClockSource(); }
    } reset;

    for (const int32_t row : {1, 2, 3, 4}) Send(SetRowCommand(row));
    for (int frame = 0; frame < 400 && _playback.rows_set.size() < 4; ++frame) {
        const size_t before = _playback.rows_set.size();
        EXPECT_EQ(_device->Update(0, &_playback), 0);
        EXPECT_LE(_playback.rows_set.size(), before + 1) << "frame " << frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(_playback.rows_set, (std::vector<int32_t>{1, 2, 3, 4}));

    // The counter now moves only when the test moves it.
    step_us = 0;
    const int64_t timeout_us = int64_t{SyncDevice::kDefaultReceiveTimeoutMs} * 1000;
    const auto frames = [this] {
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_EQ(_device->Update(0, &_playback), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    const std::vector<unsigned char> key = SetKeyCommand(1, 4, 2.0f, SyncKeyStep);
    Send({key.begin(), key.begin() + 7});
    frames();
    now_us += timeout_us - 1000;
    frames();
    Send({key[7]});
    frames();
    now_us += timeout_us - 1000;
    frames();
    EXPECT_TRUE(_device->IsConnected());
    now_us += 1000;
    EXPECT_EQ(_device->Update(0, &_playback), -1);
    EXPECT_TRUE(_editor.ClientClosed());
    EXPECT_EQ(Keys(1), (std::vector<SyncTrackKey>{{0, 1.0f, SyncKeyStep}}));
}

TEST_F(SyncDeviceTest, KeysSentInOneFrameLandAsIfAppliedOneByOne) {
    ConnectWithTwoTracks();
    const std::vector<unsigned char> commands[] = {
        // Set, then gone.
        SetKeyCommand(0, 4, 1.0f, SyncKeyStep), DeleteKeyCommand(0, 4),
        // The later of two stays.
        SetKeyCommand(0, 6, 2.0f, SyncKeyStep), SetKeyCommand(0, 6, 3.0f, SyncKeyRamp),
        // Gone, then set again.
        DeleteKeyCommand(0, 0), SetKeyCommand(0, 0, 5.0f, SyncKeyLinear),
        // Saved as it stands at the save.
        SetKeyCommand(1, -2, 7.0f, SyncKeyStep), SaveTracksCommand(), SetKeyCommand(1, -2, 8.0f, SyncKeyStep),
        // Marks the end of the burst.
        SetRowCommand(9),
    };
    std::vector<unsigned char> burst;
    for (const std::vector<unsigned char>& command : commands) {
        burst.insert(burst.end(), command.begin(), command.end());
    }
    Send(burst);
    EXPECT_EQ(UpdateUntil([this] { return !_playback.rows_set.empty(); }), 0);

    EXPECT_EQ(Keys(0), (std::vector<SyncTrackKey>{{0, 5.0f, SyncKeyLinear}, {6, 3.0f, SyncKeyRamp}}));
    EXPECT_EQ(Keys(1), (std::vector<SyncTrackKey>{{-2, 8.0f, SyncKeyStep}, {0, 1.0f, SyncKeyStep}}));
    const std::vector<char> saved_b = EncodeTrackFile({{-2, 7.0f, SyncKeyStep}, {0, 1.0f, SyncKeyStep}});
    EXPECT_EQ(ReadFile(_dir.Path() / "data/sync_tracker/_b.track"), std::string(saved_b.begin(), saved_b.end()));
}

class PlayerDeviceTest : public ::testing::Test {
protected:
    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    PlaybackRecorder _playback;
    SyncDevice _player{"data/sync_tracker/", false, DataFileSyncIo(), RecorderCallbacks()};
};

TEST_F(PlayerDeviceTest, ReadsEachTrackFileOnceAndNeverTouchesTheNetworkOrDisk) {
    _dir.Write("data/sync_tracker/_cameraEyeX.track",
               std::string("\x01\x00\x00\x00\x10\x00\x00\x00\x00\x00\x20\x40\x01", 13));
    _dir.Write("data/sync_tracker/_empty.track", std::string(4, '\0'));
    EXPECT_EQ(_player.Connect("127.0.0.1"), 0);
    EXPECT_EQ(_player.Update(3, &_playback), 0);

    SyncTrack* eye = _player.GetTrack("cameraEyeX", 9.0f);
    ASSERT_NE(eye, nullptr);
    for (const double row : {0.0, 16.0, 40.0}) EXPECT_EQ(eye->GetValue(row), 2.5f);
    std::filesystem::remove(_dir.Path() / "data/sync_tracker/_cameraEyeX.track");
    EXPECT_EQ(_player.GetTrack("cameraEyeX", 9.0f), eye);
    // A file without keys gives the default's step key.
    EXPECT_EQ(_player.GetTrack("empty", 5.0f)->Keys(), (std::vector<SyncTrackKey>{{0, 5.0f, SyncKeyStep}}));

    std::filesystem::remove_all(_dir.Path() / "data");
    EXPECT_EQ(_player.SaveTrackFiles(), 0);
    EXPECT_FALSE(std::filesystem::exists(_dir.Path() / "data"));
}

TEST_F(PlayerDeviceTest, ADamagedTrackFileGivesNoTrackAndALogLine) {
    _dir.Write("data/sync_tracker/_bad.track", std::string("\x05\x00\x00\x00", 4));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(_player.GetTrack("bad", 1.0f), nullptr);
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::EndsWith("Track file 'data/sync_tracker/_bad.track' is damaged: states 5 keys but "
                                    "ends in key 0\n"));
}

TEST(SyncDeviceSaveTest, AFolderThatCannotBeMadeStopsTheSaveAtTheFirstFile) {
    ScopedWorkDir dir;
    dir.Write("blocked", "a file where the folder should be");
    FakeSyncEditor editor;
    const uint16_t saved_port = sync_editor_port;
    sync_editor_port = editor.Port();
    SyncDevice client("blocked/sync_tracker/", true, StdioSyncIo(), RecorderCallbacks());
    ASSERT_EQ(client.Connect("127.0.0.1"), 0);
    ASSERT_NE(client.GetTrack("a", 1.0f), nullptr);
    EXPECT_EQ(client.SaveTrackFiles(), -1);

    SyncDevice writer("data/sync_tracker/", true, StdioSyncIo(), RecorderCallbacks());
    ASSERT_EQ(writer.Connect("127.0.0.1"), 0);
    ASSERT_NE(writer.GetTrack("a", 1.0f), nullptr);
    EXPECT_EQ(writer.SaveTrackFiles(), 0);
    EXPECT_EQ(ReadFile(dir.Path() / "data/sync_tracker/_a.track"), std::string("\x01\0\0\0\0\0\0\0\0\0\x80\x3f\0", 13));
    sync_editor_port = saved_port;
}

}  // namespace
