#include "system/os_linux/display_sockets.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <fmt/format.h>

namespace os {
namespace {

constexpr unsigned kFirstTcpPort = 6000;

DisplaySocket Tcp(std::string host, int display) {
    DisplaySocket socket{DisplaySocket::Kind::kTcp, std::move(host), 0, false};
    // The library's port is an unsigned short: a display number out of range wraps around. The sum
    // is taken unsigned, where wrapping is defined for every number, negative ones too.
    socket.port = static_cast<uint16_t>(kFirstTcpPort + static_cast<unsigned>(display));
    if (socket.address.size() >= 2 && socket.address.front() == '[' && socket.address.back() == ']') {
        socket.address = socket.address.substr(1, socket.address.size() - 2);
        socket.ipv6_literal = true;
    }
    return socket;
}

}  // namespace

std::vector<DisplaySocket> DisplaySocketsOf(const char* display_name) {
    // The library's own reading gives the host, display and screen; the protocol is what stands
    // before the name's last slash, which that reading skips.
    char* parsed_host = nullptr;
    int display = 0;
    int screen = 0;
    if (*display_name == '\0' || xcb_parse_display(display_name, &parsed_host, &display, &screen) == 0) return {};
    const std::string host = parsed_host;
    std::free(parsed_host);
    std::optional<std::string> protocol;
    if (const char* slash = std::strrchr(display_name, '/')) protocol.emplace(display_name, slash);

    const bool local_protocol = protocol == "unix";
    if (!local_protocol && !host.empty() && host != "unix") {
        if (protocol && *protocol != "tcp" && *protocol != "inet" && *protocol != "inet6") return {};
        return {Tcp(host, display)};
    }
    // The local attempts refuse any protocol but "unix", and nothing follows them under a protocol.
    if (protocol && !local_protocol) return {};
    const std::string path = fmt::format("/tmp/.X11-unix/X{}", display);
    std::vector<DisplaySocket> sockets{{DisplaySocket::Kind::kAbstract, path}, {DisplaySocket::Kind::kFile, path}};
    if (!protocol && host.empty()) sockets.push_back(Tcp("localhost", display));
    return sockets;
}

}  // namespace os
