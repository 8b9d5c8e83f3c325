#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// A place the X connection library connects to for a display name.
struct DisplaySocket {
    enum class Kind {
        kAbstract,  // a local socket by its abstract name
        kFile,      // a local socket by its file
        kTcp,       // a TCP port of a host
    };
    Kind kind = Kind::kAbstract;
    std::string address;  // the socket's path, or the host's name or address
    uint16_t port = 0;    // TCP only
    bool ipv6_literal = false;  // TCP only: an IPv6 address that was named in brackets
};

// Where the X connection library connects for a display name, in its order, read as it reads the
// name: "[protocol/][host]:display[.screen]". No host (or "unix", or the protocol "unix") means
// the local socket, first by its abstract name, then by its file; with neither a host nor a
// protocol, TCP on localhost after that. Any other host is TCP at port 6000 + display, reached
// with the protocols "tcp", "inet" and "inet6" or none; "[address]" is an IPv6 address. Empty for
// a name the library cannot read and for a protocol under which it makes no attempt.
std::vector<DisplaySocket> DisplaySocketsOf(const char* display_name);

}  // namespace os
