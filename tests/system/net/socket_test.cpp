#include "system/net/socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_sync_editor.h"
#include "support/stalled_listener.h"

namespace {

constexpr char kGreeting[] = "hello, synctracker!";

// A connection to the fake editor, past its greeting.
net::SOCKET ConnectGreeted(FakeSyncEditor& editor, int timeout_ms) {
    const net::SOCKET sock = net::ConnectTcp("127.0.0.1", editor.Port(), 1000, timeout_ms);
    if (sock == net::INVALID_SOCKET) return sock;
    char reply[12];
    if (!net::SendAll(sock, kGreeting, sizeof(kGreeting) - 1) || !net::RecvAll(sock, reply, sizeof(reply)) ||
        !editor.WaitForClient()) {
        net::closesocket(sock);
        return net::INVALID_SOCKET;
    }
    return sock;
}

TEST(SocketTest, ExactReceivesPollingAndTheReceiveTimeOut) {
    FakeSyncEditor editor;
    const net::SOCKET sock = ConnectGreeted(editor, 100);
    ASSERT_NE(sock, net::INVALID_SOCKET);
    EXPECT_FALSE(net::IsReadable(sock));

    // Bytes that arrive in pieces are put together.
    ASSERT_TRUE(editor.Send({1, 2, 3}));
    ASSERT_TRUE(editor.Send({4, 5}));
    unsigned char bytes[5] = {};
    ASSERT_TRUE(net::RecvAll(sock, bytes, sizeof(bytes)));
    EXPECT_EQ(std::string(bytes, bytes + 5), std::string("\x01\x02\x03\x04\x05"));

    // A peer that sends less than asked for makes the receive give up after the time-out.
    ASSERT_TRUE(editor.Send({6}));
    EXPECT_FALSE(net::RecvAll(sock, bytes, 2));

    // A closed peer reads as readable, and the receive fails.
    editor.CloseClient();
    for (int i = 0; i < 400 && !net::IsReadable(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(net::IsReadable(sock));
    EXPECT_FALSE(net::RecvAll(sock, bytes, 1));
    net::closesocket(sock);
}

TEST(SocketTest, SendingToAPeerThatWentAwayFailsWithoutASignal) {
    FakeSyncEditor editor;
    const net::SOCKET sock = ConnectGreeted(editor, 1000);
    ASSERT_NE(sock, net::INVALID_SOCKET);
    editor.CloseClient();
    // The first sends may still be taken; the reset that follows makes one fail. Without
    // MSG_NOSIGNAL, SIGPIPE would end this process here.
    const std::string message(64, 'x');
    bool sent = true;
    for (int i = 0; i < 400 && sent; ++i) {
        sent = net::SendAll(sock, message.data(), message.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(sent);
    net::closesocket(sock);
}

TEST(SocketTest, NoListenerGivesNoSocket) {
    uint16_t closed_port = 0;
    {
        FakeSyncEditor gone;
        closed_port = gone.Port();
    }
    EXPECT_EQ(net::ConnectTcp("127.0.0.1", closed_port, 100, 100), net::INVALID_SOCKET);
}

// Bounds on the time-outs below are correctness bounds, not speed: a wait that ignores its time-out
// takes the receive time-out (5 s) or, for a dropped connection request, minutes.
constexpr int kTimeoutMs = 200;

int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

TEST(SocketTest, AConnectToAFullAcceptQueueGivesUpAfterTheConnectTimeOut) {
    StalledListener listener(0);
    ASSERT_TRUE(listener.FillBacklog());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::ConnectTcp("127.0.0.1", listener.Port(), kTimeoutMs, 5000), net::INVALID_SOCKET);
    EXPECT_LT(MsSince(start), 5 * kTimeoutMs);
}

TEST(SocketTest, ABoundedReceiveGivesUpAfterItsTimeOutWhateverThePeerTrickles) {
    FakeSyncEditor editor;
    const net::SOCKET sock = ConnectGreeted(editor, 5000);
    ASSERT_NE(sock, net::INVALID_SOCKET);
    unsigned char bytes[5] = {};

    // Bytes that arrive in pieces within the time-out are put together.
    ASSERT_TRUE(editor.Send({1, 2, 3}));
    ASSERT_TRUE(editor.Send({4, 5}));
    ASSERT_TRUE(net::RecvAllWithin(sock, bytes, sizeof(bytes), 5000));
    EXPECT_EQ(std::string(bytes, bytes + 5), std::string("\x01\x02\x03\x04\x05"));

    // Nothing, or less than asked for: the whole receive ends at its time-out, not the socket's.
    for (const std::vector<unsigned char>& sent : {std::vector<unsigned char>{}, std::vector<unsigned char>{6, 7}}) {
        if (!sent.empty()) {
            ASSERT_TRUE(editor.Send(sent));
        }
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(net::RecvAllWithin(sock, bytes, sizeof(bytes), kTimeoutMs)) << sent.size();
        EXPECT_LT(MsSince(start), 5 * kTimeoutMs) << sent.size();
    }

    // A closed peer ends it at once.
    editor.CloseClient();
    EXPECT_FALSE(net::RecvAllWithin(sock, bytes, 1, 5000));
    net::closesocket(sock);
}

TEST(SocketTest, ReceivingWhatHasArrivedNeverWaits) {
    FakeSyncEditor editor;
    const net::SOCKET sock = ConnectGreeted(editor, 5000);
    ASSERT_NE(sock, net::INVALID_SOCKET);
    char bytes[8] = {};
    // Polls until the editor's bytes, or its close, have come through.
    const auto receive_arrived = [&] {
        std::ptrdiff_t got = 0;
        for (int i = 0; i < 400 && got == 0; ++i) {
            got = net::RecvAvailable(sock, bytes, sizeof(bytes));
            if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    };

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(net::RecvAvailable(sock, bytes, sizeof(bytes)), 0);
    EXPECT_LT(MsSince(start), 5 * kTimeoutMs);

    // What has come is taken, however much was asked for.
    ASSERT_TRUE(editor.Send({1, 2, 3}));
    ASSERT_EQ(receive_arrived(), 3);
    EXPECT_EQ(std::string(bytes, bytes + 3), std::string("\x01\x02\x03"));
    ASSERT_TRUE(editor.Send({4}));
    for (int i = 0; i < 400 && !net::IsReadable(sock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asking for nothing takes nothing and does not read as a close.
    EXPECT_EQ(net::RecvAvailable(sock, bytes, 0), 0);
    EXPECT_EQ(receive_arrived(), 1);

    editor.CloseClient();
    EXPECT_EQ(receive_arrived(), -1);
    net::closesocket(sock);
}

}  // namespace
