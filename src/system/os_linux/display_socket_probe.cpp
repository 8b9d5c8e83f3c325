/*
 * Probes an X display name with plain sockets: each place DisplaySocketsOf lists is connected to
 * without blocking, then sent the first bytes of an X connection setup, and the server's
 * eight-byte answer is classified. ProbeDisplaySocket walks the places in order and decides when
 * to go on. ConnectLocal and ConnectTcp build the addresses, Connect waits for the connection, and
 * AskForXSetup with ReadXSetupAnswer judges what answered. Every socket is closed before its
 * result returns.
 */
#include "system/os_linux/display_socket_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "system/os_linux/display_sockets.h"

namespace os {
namespace {

using Outcome = DisplaySocketProbe::Outcome;

// kTcpWait bounds the name lookup and, separately, the connection attempts across all of a host's
// addresses; kAnswerWait bounds the setup answer and starts only once a connection is made.
constexpr std::chrono::milliseconds kTcpWait{1000};
constexpr std::chrono::milliseconds kAnswerWait{1000};

// Negative once the deadline has passed; callers treat zero or less as no time left.
long MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
}

// The reason is the system's text for the error number.
DisplaySocketProbe Failed(int error) { return {Outcome::kFailed, std::generic_category().message(error), error}; }

// The first step of an X connection in this machine's byte order: protocol 11.0, no credentials.
// A server answers it at once with eight bytes: "Failed" (0), "Success" (1) or "Authenticate" (2),
// the length of a reason, then the protocol version.
bool AskForXSetup(int fd) {
    // Byte 1 is unused, bytes 2 to 5 hold major and minor version, and bytes 6 to 11 stay zero:
    // empty authorization name and data, plus padding.
    const uint16_t version[2] = {11, 0};
    uint8_t request[12] = {};
    request[0] = std::endian::native == std::endian::little ? 'l' : 'B';
    std::memcpy(request + 2, version, sizeof version);
    // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; a short send counts as
    // failure.
    return send(fd, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request);
}

DisplaySocketProbe ReadXSetupAnswer(int fd, std::chrono::steady_clock::time_point deadline) {
    uint8_t answer[8] = {};
    size_t received = 0;
    // recv may deliver fewer bytes than asked, so this loops; a timeout, poll error, end of stream
    // or recv error stops it early.
    while (received < sizeof answer) {
        const long left = MillisecondsUntil(deadline);
        pollfd poll_fd{fd, POLLIN, 0};
        if (left <= 0 || poll(&poll_fd, 1, static_cast<int>(left)) <= 0) break;
        const ssize_t count = recv(fd, answer + received, sizeof answer - received, 0);
        if (count <= 0) break;
        received += static_cast<size_t>(count);
    }
    uint16_t major = 0;
    // The server answers in the byte order the request named, so the major version at bytes 2 and
    // 3 reads in native order; memcpy avoids an unaligned read.
    std::memcpy(&major, answer + 2, sizeof major);
    // Fewer than eight bytes, a major version other than 11, or a first byte above 2 means no X
    // server. Both 0 and 2 count as refused, since no credentials were sent.
    if (received < sizeof answer || major != 11 || answer[0] > 2) return {Outcome::kTakenNotX, {}, 0};
    return {answer[0] == 1 ? Outcome::kTakenByX : Outcome::kRefusedByX, {}, 0};
}

// Connects without blocking and waits until the deadline for the answer, then for an X server's.
DisplaySocketProbe Connect(int family, const sockaddr* address, socklen_t length,
                           std::chrono::steady_clock::time_point deadline) {
    // Non-blocking, so connect returns EINPROGRESS instead of waiting past the deadline.
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failed(errno);
    int error = connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        pollfd poll_fd{fd, POLLOUT, 0};
        // A passed deadline gives a zero-time poll; for local sockets, whose deadline is now, a
        // connection still in progress becomes kNoAnswer.
        const int ready = poll(&poll_fd, 1, static_cast<int>(std::max(MillisecondsUntil(deadline), 0L)));
        if (ready < 0) error = errno;
        if (ready == 0) {
            close(fd);
            return {Outcome::kNoAnswer, {}, 0};
        }
        socklen_t size = sizeof error;
        // The result of a finished connect is read from SO_ERROR, where 0 means connected.
        if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
    if (error != 0) {
        close(fd);
        return Failed(error);
    }
    const auto answer_deadline = std::chrono::steady_clock::now() + kAnswerWait;
    // A failed send still means something took the connection, so it is kTakenNotX, not a failure.
    const DisplaySocketProbe taken =
        AskForXSetup(fd) ? ReadXSetupAnswer(fd, answer_deadline) : DisplaySocketProbe{Outcome::kTakenNotX, {}, 0};
    close(fd);
    return taken;
}

DisplaySocketProbe ConnectLocal(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte and has no terminator.
    const size_t offset = abstract ? 1 : 0;
    // The >= leaves room for the file path's terminator or, for an abstract name, for its leading
    // zero byte.
    if (offset + path.size() >= sizeof address.sun_path) return Failed(ENAMETOOLONG);
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const size_t terminator = abstract ? 0 : 1;
    // The length covers only the bytes in use: an abstract name is taken from the length, so
    // trailing zeros would become part of it.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + terminator);
    // A local socket takes a connection at once, so there is nothing to wait for.
    return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, std::chrono::steady_clock::now());
}

DisplaySocketProbe ConnectTcp(const DisplaySocket& place, HostResolver resolve) {
    const HostLookup lookup = LookUpHost(place.address, place.port, place.ipv6_literal, kTcpWait, resolve);
    // A default probe is kNotProbed.
    if (lookup.outcome == HostLookup::Outcome::kUnfinished) return {};
    if (lookup.outcome == HostLookup::Outcome::kFailed) return {Outcome::kFailed, lookup.reason, 0};
    const auto deadline = std::chrono::steady_clock::now() + kTcpWait;
    // Returned as is when the lookup gave no addresses.
    DisplaySocketProbe last{Outcome::kFailed, "its host has no address", 0};
    for (const HostLookup::Address& address : lookup.addresses) {
        last = Connect(address.family, reinterpret_cast<const sockaddr*>(&address.storage), address.length, deadline);
        // A failure or silence at one address moves on to the next under the same deadline;
        // anything that took the connection ends the search.
        if (last.outcome != Outcome::kFailed && last.outcome != Outcome::kNoAnswer) break;
    }
    return last;
}

}  // namespace

DisplaySocketProbe ProbeDisplaySocket(const char* display_name, HostResolver resolve) {
    DisplaySocketProbe last;
    for (const DisplaySocket& place : DisplaySocketsOf(display_name)) {
        switch (place.kind) {
            case DisplaySocket::Kind::kAbstract:
                last = ConnectLocal(place.address, true);
                // The library goes on to the socket's file only when no abstract name was bound.
                if (last.outcome != Outcome::kFailed) return last;
                // Only ENOENT or ECONNREFUSED goes on to the file; any other failure is final.
                if (last.error != ENOENT && last.error != ECONNREFUSED) return last;
                break;
            case DisplaySocket::Kind::kFile:
                last = ConnectLocal(place.address, false);
                // A failed file socket falls through to TCP where one is listed, else its failure
                // is returned.
                if (last.outcome != Outcome::kFailed) return last;
                break;
            case DisplaySocket::Kind::kTcp:
                // TCP is the last place listed, so its result stands, whatever it is.
                return ConnectTcp(place, resolve);
        }
    }
    // An empty list leaves this default, kNotProbed.
    return last;
}

}  // namespace os
