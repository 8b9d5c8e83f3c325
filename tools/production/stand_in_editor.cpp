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
// A client that does not greet within this long is dropped.
constexpr int kGreetingWaitMs = 10000;
constexpr size_t kGreetingSize = 19;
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
        Greet(client);
        // Everything the client sends is dropped until it hangs up or the editor stops.
        char buffer[4096];
        while (!_stop) {
            if (!Readable(client, kPollMs)) continue;
            if (recv(client, buffer, sizeof(buffer), 0) <= 0) break;
        }
        close(client);
    }
}

void StandInEditor::Greet(int client) {
    size_t received = 0;
    char greeting[kGreetingSize];
    for (int waited = 0; received < kGreetingSize && waited < kGreetingWaitMs && !_stop; waited += kPollMs) {
        if (!Readable(client, kPollMs)) continue;
        const ssize_t got = recv(client, greeting + received, kGreetingSize - received, 0);
        if (got <= 0) return;
        received += static_cast<size_t>(got);
    }
    if (received == kGreetingSize) send(client, kReply.data(), kReply.size(), MSG_NOSIGNAL);
}
