#include "system/os_linux/display_sockets.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

namespace {

std::string Describe(const std::vector<os::DisplaySocket>& sockets) {
    std::string text;
    for (const os::DisplaySocket& socket : sockets) {
        if (!text.empty()) text += ", ";
        switch (socket.kind) {
            case os::DisplaySocket::Kind::kAbstract:
                text += "abstract " + socket.address;
                break;
            case os::DisplaySocket::Kind::kFile:
                text += "file " + socket.address;
                break;
            case os::DisplaySocket::Kind::kTcp:
                text += fmt::format("{} {} {}", socket.ipv6_literal ? "tcp6" : "tcp", socket.address, socket.port);
                break;
        }
    }
    return text;
}

constexpr char kLocal7[] = "abstract /tmp/.X11-unix/X7, file /tmp/.X11-unix/X7";

// Where a display name leads, as the X connection library reads it.
TEST(DisplaySocketsTest, EachNameLeadsWhereTheXLibraryConnects) {
    const struct {
        const char* name;
        std::string sockets;
    } cases[] = {
        {":7", std::string(kLocal7) + ", tcp localhost 6007"},
        {":7.1", std::string(kLocal7) + ", tcp localhost 6007"},
        {"unix:7", kLocal7},
        {"unix:7.2", kLocal7},
        {"unix/:7", kLocal7},
        {"unix/anyhost:7", kLocal7},
        {"example.org:7", "tcp example.org 6007"},
        {"example.org:7.3", "tcp example.org 6007"},
        {"127.0.0.1:12", "tcp 127.0.0.1 6012"},
        {"tcp/localhost:7", "tcp localhost 6007"},
        {"inet/example.org:0", "tcp example.org 6000"},
        {"inet6/[::1]:7", "tcp6 ::1 6007"},
        // Brackets hold an IPv6 address; without them the colons are part of the host's name.
        {"[::1]:7", "tcp6 ::1 6007"},
        {"[fe80::1]:0.1", "tcp6 fe80::1 6000"},
        {"::1:7", "tcp ::1 6007"},
        {"[::1:7", "tcp [::1 6007"},
        // The port is 16 bits wide: a display number past it wraps around, as in the library.
        {"example.org:60000", "tcp example.org 464"},
        // The library reads the number as an unsigned long and keeps an int of it: the largest
        // numbers wrap to negative ones, and one of 2^32 is display 0.
        {"example.org:2147483647", "tcp example.org 5999"},
        {"example.org:2147483648", "tcp example.org 6000"},
        {"example.org:4294967295", "tcp example.org 5999"},
        {"example.org:4294967296", "tcp example.org 6000"},
        {"example.org:18446744073709551615", "tcp example.org 5999"},
        {"example.org:99999999999999999999999", "tcp example.org 5999"},
        {"example.org:-1", "tcp example.org 5999"},
        {":2147483647", "abstract /tmp/.X11-unix/X2147483647, file /tmp/.X11-unix/X2147483647, tcp localhost 5999"},
        {":4294967295", "abstract /tmp/.X11-unix/X-1, file /tmp/.X11-unix/X-1, tcp localhost 5999"},
        // A protocol under which the library makes no attempt, or no name it can read.
        {"tcp/:7", ""},
        {"local/:7", ""},
        {"decnet/example.org:7", ""},
        {"/:7", ""},
        {"/tmp/.X11-unix/X0", ""},
        {"example.org", ""},
        {":", ""},
        {":7.", ""},
        {":x", ""},
        {"", ""},
    };
    for (const auto& [name, sockets] : cases) {
        EXPECT_EQ(Describe(os::DisplaySocketsOf(name)), sockets) << name;
    }
}

}  // namespace
