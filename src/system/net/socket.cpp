/*
 * POSIX versions of the tracker client's socket calls. ConnectTcp resolves the host and tries each
 * address under one shared deadline through ConnectBefore, a non-blocking connect followed by a
 * poll for writability; it then restores blocking mode and sets receive and send time-outs, which
 * bound each recv or send that SendAll and RecvAll make. RecvAllWithin and RecvAvailable instead
 * pair MSG_DONTWAIT with poll, so they never sleep inside recv. MsLeft and WaitFor work from a
 * steady-clock deadline, so retries after EINTR never extend it.
 */
#include "system/net/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>

namespace net {

namespace {

// Frees the getaddrinfo list on every return from ConnectTcp.
struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

void SetReceiveTimeout(SOCKET sock, int timeout_ms) {
    timeval timeout{};
    // 2500 ms becomes 2 s and 500000 µs; a zero timeval means no time-out at all.
    timeout.tv_sec = timeout_ms / 1000;
    timeout.tv_usec = (timeout_ms % 1000) * 1000;
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // A peer that stops reading must not hold a send either.
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline; 0 once it has passed.
int MsLeft(Clock::time_point deadline) {
    // The steady clock keeps wall-clock changes from moving the deadline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until sock reports one of events or the deadline passes (past it, only looks once); false on
// the deadline or an error.
bool WaitFor(SOCKET sock, short events, Clock::time_point deadline) {
    for (;;) {
        const int left = MsLeft(deadline);
        pollfd entry{};
        entry.fd = sock;
        entry.events = events;
        // Past the deadline left is 0, so poll only checks once.
        const int ready = poll(&entry, 1, left);
        // After an interruption the time left is recomputed from the deadline.
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

bool SetBlocking(SOCKET sock, bool blocking) {
    const int flags = fcntl(sock, F_GETFL);
    if (flags < 0) return false;
    return fcntl(sock, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

// A connect that the deadline ends: started without blocking, then waited for.
bool ConnectBefore(SOCKET sock, const addrinfo& address, Clock::time_point deadline) {
    if (!SetBlocking(sock, false)) return false;
    if (connect(sock, address.ai_addr, address.ai_addrlen) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect; any other error fails this
        // address.
        if (errno != EINPROGRESS || !WaitFor(sock, POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t size = sizeof(error);
        // Writability only says the attempt ended; SO_ERROR tells whether it connected.
        if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    // Blocking again, so SendAll and RecvAll wait up to the socket time-outs.
    return SetBlocking(sock, true);
}

}  // namespace

int WSAStartup() { return 0; }

SOCKET ConnectTcp(const std::string& host, uint16_t port, int connect_timeout_ms, int receive_timeout_ms) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return INVALID_SOCKET;
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);

    // One deadline covers every address: a slow first address can leave no time for the rest.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(connect_timeout_ms);
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        const SOCKET sock = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (sock < 0) continue;
        if (ConnectBefore(sock, *address, deadline)) {
            SetReceiveTimeout(sock, receive_timeout_ms);
            return sock;
        }
        // A failed socket is closed before the next address is tried.
        close(sock);
    }
    return INVALID_SOCKET;
}

bool SendAll(SOCKET sock, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a send
        // time-out also returns an error and ends the loop.
        const ssize_t sent = send(sock, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool RecvAll(SOCKET sock, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        // 0 means the peer closed; a receive time-out returns an error; both give false.
        const ssize_t got = recv(sock, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool RecvAllWithin(SOCKET sock, void* data, size_t size, int timeout_ms) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (!WaitFor(sock, POLLIN, deadline)) return false;
        // MSG_DONTWAIT keeps a blocking socket from sleeping in recv past the deadline.
        const ssize_t got = recv(sock, bytes, size, MSG_DONTWAIT);
        // Readiness with nothing to read loops back to wait again against the same deadline.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::ptrdiff_t RecvAvailable(SOCKET sock, void* data, size_t size) {
    // A receive of nothing reads like a closed peer.
    if (size == 0) return 0;
    for (;;) {
        const ssize_t got = recv(sock, data, size, MSG_DONTWAIT);
        if (got > 0) return got;
        if (got < 0 && errno == EINTR) continue;
        // Nothing waiting gives 0; a closed peer (got 0) falls through to -1.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        return -1;
    }
}

bool IsReadable(SOCKET sock) {
    pollfd entry{};
    entry.fd = sock;
    entry.events = POLLIN;
    // poll reports POLLHUP and POLLERR even when not asked for, so a closed or failed socket
    // counts as readable and the following receive reports it.
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void closesocket(SOCKET sock) {
    // INVALID_SOCKET is ignored, so callers may close without checking.
    if (sock != INVALID_SOCKET) close(sock);
}

}  // namespace net
