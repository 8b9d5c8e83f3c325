#include "system/net/socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/fake_sync_editor.h"

namespace {

constexpr char kGreeting[] = "hello, synctracker!";

// A connection to the fake editor, past its greeting.
net::SOCKET ConnectGreeted(FakeSyncEditor& editor, int timeout_ms) {
    const net::SOCKET sock = net::ConnectTcp("127.0.0.1", editor.Port(), timeout_ms);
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
    EXPECT_EQ(net::ConnectTcp("127.0.0.1", closed_port, 100), net::INVALID_SOCKET);
}

}  // namespace
