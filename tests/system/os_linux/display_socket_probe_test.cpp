#include "system/os_linux/display_socket_probe.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

using Outcome = os::DisplaySocketProbe::Outcome;

// A TCP listener on 127.0.0.1 at the port of a display from 300 on, which never accepts: with
// backlog, connections wait in its queue, taken but unanswered; with none, the queue is soon full.
class Listener {
public:
    explicit Listener(int backlog) {
        for (int number = 300; number < 1000 && _display.empty(); ++number) {
            _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const auto* named = reinterpret_cast<const sockaddr*>(&address);
            if (bind(_fd, named, sizeof address) == 0 && listen(_fd, backlog) == 0) {
                _display = fmt::format("127.0.0.1:{}", number);
                _address = address;
            } else {
                close(_fd);
            }
        }
    }
    ~Listener() {
        for (int client : _clients) close(client);
        close(_fd);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Connections that fill a queue with no room left.
    void FillQueue() {
        for (int i = 0; i < 3; ++i) {
            _clients.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            connect(_clients.back(), reinterpret_cast<const sockaddr*>(&_address), sizeof _address);
        }
        usleep(200 * 1000);
    }
    const std::string& display() const { return _display; }

private:
    int _fd = -1;
    std::string _display;
    sockaddr_in _address{};
    std::vector<int> _clients;
};

TEST(DisplaySocketProbeTest, AHostThatTakesTheConnectionButSaysNothingIsNoXServer) {
    Listener silent(8);
    ASSERT_FALSE(silent.display().empty());
    EXPECT_EQ(os::ProbeDisplaySocket(silent.display().c_str()).outcome, Outcome::kTakenNotX);
}

// A listener whose queue is full drops the connection's first packets: the system would wait
// minutes for it, the probe a second.
TEST(DisplaySocketProbeTest, AHostThatNeverCompletesTheConnectionIsNotWaitedFor) {
    Listener full(0);
    ASSERT_FALSE(full.display().empty());
    full.FillQueue();
    EXPECT_EQ(os::ProbeDisplaySocket(full.display().c_str()).outcome, Outcome::kNoAnswer);
}

TEST(DisplaySocketProbeTest, NothingListeningGivesTheSystemsReason) {
    std::string display;
    {
        Listener closed(1);
        display = closed.display();
    }
    ASSERT_FALSE(display.empty());
    const os::DisplaySocketProbe probe = os::ProbeDisplaySocket(display.c_str());
    EXPECT_EQ(probe.outcome, Outcome::kFailed);
    EXPECT_EQ(probe.reason, "Connection refused");
}

// A name service that answers, with no address, once the test lets it or after five seconds.
struct SlowNameService {
    inline static std::mutex mutex;
    inline static std::condition_variable released;
    inline static bool answer = false;

    static os::HostLookup Resolve(const std::string&, uint16_t, bool) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(5), [] { return answer; });
        return {os::HostLookup::Outcome::kFound, {}, {}};
    }
    static void Hold() {
        const std::lock_guard lock(mutex);
        answer = false;
    }
    static void Release() {
        const std::lock_guard lock(mutex);
        answer = true;
        released.notify_all();
    }
};
// A slow name service is paid once, by the X library's own attempt: the probe waits a second for
// it, then gives no reason.
TEST(DisplaySocketProbeTest, ANameLookupWithNoAnswerInASecondIsNotWaitedFor) {
    SlowNameService::Hold();
    const os::DisplaySocketProbe probe = os::ProbeDisplaySocket("slow.example.test:0", SlowNameService::Resolve);
    SlowNameService::Release();
    EXPECT_EQ(probe.outcome, Outcome::kNotProbed);
}

TEST(DisplaySocketProbeTest, AFormTheLibraryMakesNoAttemptForIsNotProbed) {
    EXPECT_EQ(os::ProbeDisplaySocket("decnet/:0").outcome, Outcome::kNotProbed);
    EXPECT_EQ(os::ProbeDisplaySocket("not a display").outcome, Outcome::kNotProbed);
}

}  // namespace
