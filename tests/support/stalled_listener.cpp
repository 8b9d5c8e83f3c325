/*
 * Makes a loopback socket that listens but never accepts, then fills its accept queue with
 * nonblocking clients so further connects to the port hang. The constructor binds port 0 and reads
 * back the port the kernel chose. FillBacklog keeps every client it opens, and the destructor
 * closes them together with the listener.
 */
#include "support/stalled_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

}  // namespace

StalledListener::StalledListener(int backlog) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof(address);
    // The checks short-circuit, so errno in the message comes from the first call that failed.
    if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(_fd, backlog) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error(std::string("stalled listener cannot listen: ") + std::strerror(errno));
    }
    _port = ntohs(address.sin_port);
}

StalledListener::~StalledListener() {
    for (const int client : _clients) close(client);
    close(_fd);
}

bool StalledListener::FillBacklog() {
    const sockaddr_in address = Loopback(_port);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (client < 0) return false;
        // The client is stored before connecting, so failed and queued clients alike are closed in
        // the destructor.
        _clients.push_back(client);
        // Zero means the connection completed straight into the queue; the next client tries
        // again.
        if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) continue;
        if (errno != EINPROGRESS) return false;
        // On loopback an answered connect completes at once; one still pending after this long
        // had its request dropped.
        pollfd entry{client, POLLOUT, 0};
        // Zero from poll is a 300 ms timeout, the sign of a full queue; any other result moves on
        // to the next client.
        if (poll(&entry, 1, 300) == 0) return true;
    }
    // Reached after 64 clients without one going unanswered.
    return false;
}
