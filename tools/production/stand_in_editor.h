#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A sync-tracker editor that only lets a client in: it listens on 127.0.0.1 at a free port,
// answers each client's greeting and swallows its requests and row reports, sending no keys and
// no commands. A client of it registers its tracks as against a real editor with nothing set.
class StandInEditor {
public:
    // Throws std::runtime_error when it cannot listen.
    StandInEditor();
    ~StandInEditor();
    StandInEditor(const StandInEditor&) = delete;
    StandInEditor& operator=(const StandInEditor&) = delete;

    uint16_t Port() const { return _port; }

private:
    void Serve();

    int _listen_fd = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};
