#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A sync-tracker editor on 127.0.0.1 at a free port. A background thread accepts every client,
// takes its greeting and answers with the reply set at construction; the test then talks to the
// latest client. Every wait is bounded.
class FakeSyncEditor {
public:
    explicit FakeSyncEditor(std::string reply = "hello, demo!");
    ~FakeSyncEditor();
    FakeSyncEditor(const FakeSyncEditor&) = delete;
    FakeSyncEditor& operator=(const FakeSyncEditor&) = delete;

    uint16_t Port() const { return _port; }

    // Waits for the next greeted client and makes it the current one (closing the previous).
    // False when none comes within a few seconds.
    bool WaitForClient();
    // What the current client sent as its greeting.
    const std::string& Greeting() const { return _greeting; }
    // Receives exactly size bytes from the current client; empty when they do not come in time.
    std::string Receive(size_t size);
    // Whether the current client closed its end (waits a few seconds for it); reads what it sent.
    bool ClientClosed();
    bool Send(const std::vector<unsigned char>& bytes);
    void CloseClient();
    // Clients greeted so far.
    int Accepted();

private:
    struct Client {
        int fd;
        std::string greeting;
    };

    void AcceptLoop();

    int _listen_fd = -1;
    uint16_t _port = 0;
    std::string _reply;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<Client> _pending;
    bool _stop = false;
    int _accepted = 0;
    int _client_fd = -1;
    std::string _greeting;
};

// Editor messages, built byte for byte.
std::vector<unsigned char> SetKeyCommand(uint32_t track, int32_t row, float value, uint8_t type);
std::vector<unsigned char> DeleteKeyCommand(uint32_t track, int32_t row);
std::vector<unsigned char> SetRowCommand(int32_t row);
std::vector<unsigned char> PauseCommand(uint8_t flag);
std::vector<unsigned char> SaveTracksCommand();
// A client's get-track request for name.
std::string GetTrackRequest(const std::string& name);
// A client's set-row report.
std::string SetRowReport(int32_t row);
