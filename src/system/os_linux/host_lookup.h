#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace os {

// A host's TCP addresses for a port, looked up as the X connection library looks them up, but
// waited for no longer than a limit: a slow name service is then not paid in full a second time.
struct HostLookup {
    enum class Outcome {
        kFound,
        kFailed,      // reason: the lookup's own answer
        kUnfinished,  // no answer within the limit, or the lookup could not be started
    };
    struct Address {
        int family = 0;
        sockaddr_storage storage{};
        socklen_t length = 0;
    };
    Outcome outcome = Outcome::kUnfinished;
    std::vector<Address> addresses;
    std::string reason;
};

// Asks the system's name service, without a limit. ipv6_literal: the host is an IPv6 address, not
// a name.
HostLookup ResolveHost(const std::string& host, uint16_t port, bool ipv6_literal);

// What resolves a host: ResolveHost, or a name service a test stands in for it.
using HostResolver = HostLookup (*)(const std::string& host, uint16_t port, bool ipv6_literal);

HostLookup LookUpHost(const std::string& host, uint16_t port, bool ipv6_literal, std::chrono::milliseconds limit,
                      HostResolver resolve = ResolveHost);

}  // namespace os
