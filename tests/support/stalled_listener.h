#pragma once

#include <cstdint>
#include <vector>

// A sync-tracker editor that has stopped: a socket on 127.0.0.1 at a free port that listens but
// never accepts. The kernel completes connections into the accept queue until it is full and then
// drops further connection requests, so a blocking connect would wait minutes.
class StalledListener {
public:
    explicit StalledListener(int backlog);
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    uint16_t Port() const { return _port; }
    // Connects clients until one is left unanswered, i.e. the accept queue is full. False when it
    // does not fill within a bounded number of tries.
    bool FillBacklog();

private:
    int _fd = -1;
    uint16_t _port = 0;
    std::vector<int> _clients;
};
