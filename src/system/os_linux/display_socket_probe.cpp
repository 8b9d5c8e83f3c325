#include "system/os_linux/display_socket_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace os {
namespace {

using Outcome = DisplaySocketProbe::Outcome;

constexpr int kFirstTcpPort = 6000;
constexpr std::chrono::milliseconds kTcpWait{1000};

DisplaySocketProbe Failed(int error) { return {Outcome::kFailed, std::generic_category().message(error)}; }

// Connects without blocking and waits until the deadline for the answer.
DisplaySocketProbe Connect(int family, const sockaddr* address, socklen_t length,
                           std::chrono::steady_clock::time_point deadline) {
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failed(errno);
    int error = connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd poll_fd{fd, POLLOUT, 0};
        if (poll(&poll_fd, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) {
            close(fd);
            return {Outcome::kFailed, "its host did not answer within a second"};
        }
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
    close(fd);
    return error == 0 ? DisplaySocketProbe{Outcome::kAccepted, {}} : Failed(error);
}

DisplaySocketProbe ConnectLocal(int display, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = fmt::format("/tmp/.X11-unix/X{}", display);
    // An abstract name starts with a zero byte and has no terminator.
    const size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    // A local socket answers at once, so there is nothing to wait for.
    return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, std::chrono::steady_clock::now());
}

DisplaySocketProbe ConnectTcp(const std::string& host, int display) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* addresses = nullptr;
    errno = 0;
    const int found = getaddrinfo(host.c_str(), std::to_string(kFirstTcpPort + display).c_str(), &hints, &addresses);
    if (found != 0) {
        const std::string why = found == EAI_SYSTEM && errno != 0 ? std::generic_category().message(errno) : gai_strerror(found);
        return {Outcome::kFailed, fmt::format("its host cannot be found ({})", why)};
    }
    const auto deadline = std::chrono::steady_clock::now() + kTcpWait;
    DisplaySocketProbe last{Outcome::kFailed, "the host has no address"};
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
        last = Connect(address->ai_family, address->ai_addr, address->ai_addrlen, deadline);
        if (last.outcome == Outcome::kAccepted) break;
    }
    freeaddrinfo(addresses);
    return last;
}

}  // namespace

DisplaySocketProbe ProbeDisplaySocket(const char* display_name) {
    if (std::strchr(display_name, '/') != nullptr) return {};
    char* parsed_host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(display_name, &parsed_host, &display, &screen) == 0) return {};
    const std::string host = parsed_host;
    std::free(parsed_host);
    if (!host.empty() && host != "unix") return ConnectTcp(host, display);
    DisplaySocketProbe local = ConnectLocal(display, true);
    if (local.outcome == Outcome::kFailed) local = ConnectLocal(display, false);
    if (local.outcome == Outcome::kFailed && host.empty()) return ConnectTcp("localhost", display);
    return local;
}

}  // namespace os
