/*
 * Runs a loopback TCP server that plays the editor side of the sync protocol, plus builders for
 * its byte messages. The constructor binds a free port and starts a thread; that thread accepts
 * each connection, reads its greeting, sends the fixed reply, and queues the client under the
 * mutex. The test thread takes queued clients with WaitForClient and then talks to one current
 * socket without locking. Every wait uses a five-second limit.
 */
#include "support/fake_sync_editor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kWaitMs = 5000;
constexpr size_t kClientGreetingSize = 19;

// Writes the value big-endian, most significant byte first: 0x01020304 becomes 01 02 03 04.
void AppendBe32(std::vector<unsigned char>* bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes->push_back(static_cast<unsigned char>(value >> shift));
}

bool WaitReadable(int fd, int timeout_ms) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeout_ms) > 0;
}

// Exactly size bytes within the time limit, or fewer.
std::string ReceiveExactly(int fd, size_t size) {
    std::string bytes;
    // One deadline covers the whole read, not each recv, so a trickling peer cannot stretch the
    // wait beyond five seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (bytes.size() < size) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(fd, static_cast<int>(left.count()))) break;
        char buffer[256];
        // Never asks for more than is still missing, so bytes belonging to the next message stay
        // in the socket.
        const ssize_t got = recv(fd, buffer, std::min(sizeof(buffer), size - bytes.size()), 0);
        // End of stream or an error stops the read, and the partial bytes are returned.
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

}  // namespace

FakeSyncEditor::FakeSyncEditor(std::string reply) : _reply(std::move(reply)) {
    _listen_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (_listen_fd < 0 || bind(_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(_listen_fd, 8) != 0 || getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error(std::string("fake editor cannot listen: ") + std::strerror(errno));
    }
    _port = ntohs(address.sin_port);
    // The thread starts last, once the socket and _port are ready, because the loop uses
    // _listen_fd and _reply.
    _thread = std::thread([this] { AcceptLoop(); });
}

FakeSyncEditor::~FakeSyncEditor() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    // The accept loop checks _stop between 20 ms polls, so the join returns soon after the flag is
    // set, unless the loop is still reading a greeting.
    _thread.join();
    CloseClient();
    for (const Client& client : _pending) close(client.fd);
    close(_listen_fd);
}

void FakeSyncEditor::AcceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stop) return;
        }
        // The short poll keeps the loop checking _stop instead of blocking in accept.
        if (!WaitReadable(_listen_fd, 20)) continue;
        const int fd = accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The greeting read and the reply are done outside the lock, so a slow client does not
        // hold up WaitForClient or Accepted.
        Client client{fd, ReceiveExactly(fd, kClientGreetingSize)};
        // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE in the test
        // process.
        send(fd, _reply.data(), _reply.size(), MSG_NOSIGNAL);
        std::lock_guard lock(_mutex);
        _pending.push_back(std::move(client));
        ++_accepted;
        _arrived.notify_all();
    }
}

bool FakeSyncEditor::WaitForClient() {
    std::unique_lock lock(_mutex);
    // The predicate guards against spurious wakeups; clients are taken oldest first.
    if (!_arrived.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return !_pending.empty(); })) {
        return false;
    }
    Client client = std::move(_pending.front());
    _pending.pop_front();
    lock.unlock();
    // The previous current client is closed only after a new one has arrived.
    CloseClient();
    _client_fd = client.fd;
    _greeting = std::move(client.greeting);
    return true;
}

int FakeSyncEditor::Accepted() {
    std::lock_guard lock(_mutex);
    return _accepted;
}

std::string FakeSyncEditor::Receive(size_t size) {
    std::string bytes = ReceiveExactly(_client_fd, size);
    // A short read counts as nothing, so callers can compare the result with the expected bytes
    // directly.
    return bytes.size() == size ? bytes : std::string();
}

bool FakeSyncEditor::ClientClosed() {
    // Row reports may still be queued before the end of the stream.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // Anything the client still sends is read and dropped; true only on a clean end of stream
        // (recv returns 0), false on an error or on silence.
        if (!WaitReadable(_client_fd, kWaitMs)) return false;
        char buffer[256];
        const ssize_t got = recv(_client_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0) return true;
        if (got < 0) return false;
    }
    return false;
}

bool FakeSyncEditor::Send(const std::vector<unsigned char>& bytes) {
    // True only when a single send call takes every byte.
    return send(_client_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

void FakeSyncEditor::CloseClient() {
    // Resetting to -1 makes repeated calls, and the destructor after an explicit close, harmless.
    if (_client_fd >= 0) close(_client_fd);
    _client_fd = -1;
}

// 14 bytes: the type byte, track, row and the float's bit pattern (each big-endian), then the key
// type.
std::vector<unsigned char> SetKeyCommand(uint32_t track, int32_t row, float value, uint8_t type) {
    std::vector<unsigned char> bytes{0};
    AppendBe32(&bytes, track);
    // A negative row goes out as its two's-complement bits: -1 becomes FF FF FF FF.
    AppendBe32(&bytes, static_cast<uint32_t>(row));
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendBe32(&bytes, bits);
    bytes.push_back(type);
    return bytes;
}

std::vector<unsigned char> DeleteKeyCommand(uint32_t track, int32_t row) {
    std::vector<unsigned char> bytes{1};
    AppendBe32(&bytes, track);
    AppendBe32(&bytes, static_cast<uint32_t>(row));
    return bytes;
}

std::vector<unsigned char> SetRowCommand(int32_t row) {
    std::vector<unsigned char> bytes{3};
    AppendBe32(&bytes, static_cast<uint32_t>(row));
    return bytes;
}

std::vector<unsigned char> PauseCommand(uint8_t flag) { return {4, flag}; }

std::vector<unsigned char> SaveTracksCommand() { return {5}; }

// Example: name "ab" gives 02 00 00 00 02 'a' 'b', a type byte, a big-endian length, then the name
// bytes.
std::string GetTrackRequest(const std::string& name) {
    std::vector<unsigned char> bytes{2};
    AppendBe32(&bytes, static_cast<uint32_t>(name.size()));
    return std::string(bytes.begin(), bytes.end()) + name;
}

// The same five bytes as SetRowCommand, as a string so they can be compared with Receive.
std::string SetRowReport(int32_t row) {
    const std::vector<unsigned char> bytes = SetRowCommand(row);
    return std::string(bytes.begin(), bytes.end());
}
