#include "system/net/socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace net {

namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

void SetReceiveTimeout(SOCKET sock, int timeout_ms) {
    timeval timeout{};
    timeout.tv_sec = timeout_ms / 1000;
    timeout.tv_usec = (timeout_ms % 1000) * 1000;
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    // A peer that stops reading must not hold a send either.
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

}  // namespace

int WSAStartup() { return 0; }

SOCKET ConnectTcp(const std::string& host, uint16_t port, int receive_timeout_ms) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return INVALID_SOCKET;
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);

    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        const SOCKET sock = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (sock < 0) continue;
        if (connect(sock, address->ai_addr, address->ai_addrlen) == 0) {
            SetReceiveTimeout(sock, receive_timeout_ms);
            return sock;
        }
        close(sock);
    }
    return INVALID_SOCKET;
}

bool SendAll(SOCKET sock, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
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
        const ssize_t got = recv(sock, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool IsReadable(SOCKET sock) {
    pollfd entry{};
    entry.fd = sock;
    entry.events = POLLIN;
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void closesocket(SOCKET sock) {
    if (sock != INVALID_SOCKET) close(sock);
}

}  // namespace net
