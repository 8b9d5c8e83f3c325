/*
 * Resolves a host and port to TCP addresses with getaddrinfo, and bounds the wait by running the
 * resolver on a detached thread. ResolveHost does the blocking lookup and copies each address out
 * of getaddrinfo's list. LookUpHost starts a thread with a resolver, waits on a condition variable
 * up to the limit, and returns a default kUnfinished result on timeout or when the thread cannot
 * start. A late thread still writes into the shared record, which stays alive through its
 * shared_ptr.
 */
#include "system/os_linux/host_lookup.h"

#include <netdb.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

namespace os {
namespace {

// Shared by the caller and the thread that looks up: whichever leaves last frees it.
struct PendingLookup {
    // Guards done and result. The thread signals answered once both are set.
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    HostLookup result;
};

}  // namespace

HostLookup ResolveHost(const std::string& host, uint16_t port, bool ipv6_literal) {
    addrinfo hints{};
    // AI_NUMERICSERV is needed because the port is passed as a decimal string. AI_NUMERICHOST
    // makes an IPv6 literal skip the name service.
    hints.ai_flags = AI_NUMERICSERV | (ipv6_literal ? AI_NUMERICHOST : 0);
    hints.ai_family = ipv6_literal ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Reset so that an EAI_SYSTEM message reports this call's errno.
    errno = 0;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    HostLookup result;
    if (status == EAI_SYSTEM) {
        // The lookup itself could not be made: that says nothing of the host.
        result.outcome = HostLookup::Outcome::kFailed;
        result.reason = fmt::format("its host could not be looked up ({})", std::generic_category().message(errno));
        return result;
    }
    if (status != 0) {
        result.outcome = HostLookup::Outcome::kFailed;
        result.reason = fmt::format("its host cannot be found ({})", gai_strerror(status));
        return result;
    }
    result.outcome = HostLookup::Outcome::kFound;
    // Addresses keep getaddrinfo's order.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        HostLookup::Address copy;
        copy.family = address->ai_family;
        copy.length = address->ai_addrlen;
        // sockaddr_storage is large enough for any socket address.
        std::memcpy(&copy.storage, address->ai_addr, address->ai_addrlen);
        result.addresses.push_back(copy);
    }
    // Freed only on success, since the failure paths get no list.
    freeaddrinfo(found);
    return result;
}

HostLookup LookUpHost(const std::string& host, uint16_t port, bool ipv6_literal, std::chrono::milliseconds limit,
                      HostResolver resolve) {
    auto pending = std::make_shared<PendingLookup>();
    try {
        // A lookup cannot be cut short: one that outlasts the limit finishes on its own thread,
        // unheard.
        std::thread([pending, host, port, ipv6_literal, resolve] {
            HostLookup result = resolve(host, port, ipv6_literal);
            const std::lock_guard lock(pending->mutex);
            pending->result = std::move(result);
            pending->done = true;
            pending->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // A thread that cannot start gives the default kUnfinished result.
        return {};
    }
    std::unique_lock lock(pending->mutex);
    // The predicate covers spurious wakeups and a result posted before waiting began. On timeout
    // the thread keeps running and its result is dropped.
    if (!pending->answered.wait_for(lock, limit, [&] { return pending->done; })) return {};
    // Moved out while the lock is still held.
    return std::move(pending->result);
}

}  // namespace os
