#include "stand_in_editor.h"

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

// Each wait is short so that the thread sees the stop flag soon.
constexpr int kPollMs = 50;
const std::string kReply = "hello, demo!";

bool Readable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeout_ms) > 0;
}

}  // namespace

StandInEditor::StandInEditor() {
    _listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (_listen_fd < 0 || bind(_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(_listen_fd, 4) != 0 || getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string reason = std::strerror(errno);
        if (_listen_fd >= 0) close(_listen_fd);
        throw std::runtime_error("the stand-in editor cannot listen: " + reason);
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
}

StandInEditor::~StandInEditor() {
    _stop = true;
    _thread.join();
    close(_listen_fd);
}

void StandInEditor::Serve() {
    while (!_stop) {
        if (!Readable(_listen_fd, kPollMs)) continue;
        const int client = accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // The reply waits in the client's buffer for its greeting's answer, so no slow turn of
        // this thread can keep the client past its receive time-out.
        send(client, kReply.data(), kReply.size(), MSG_NOSIGNAL);
        // The greeting, the track requests and the row reports are dropped until the client
        // hangs up or the editor stops.
        char buffer[4096];
        while (!_stop) {
            if (!Readable(client, kPollMs)) continue;
            if (recv(client, buffer, sizeof(buffer), 0) <= 0) break;
        }
        close(client);
    }
}
