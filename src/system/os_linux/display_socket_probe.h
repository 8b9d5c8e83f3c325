#pragma once

#include <string>

namespace os {

// A plain socket connection to where an X display name points, without the X protocol: tells a
// display that nothing answers at (with the system's fresh reason) from one where something took
// the connection. It looks where the X connection library looks: for ":N" the local socket (its
// abstract name, then the file), then TCP on localhost; for "unix:N" the local socket; for
// "host:N" TCP port 6000 + N. Each TCP attempt waits one second at most.
struct DisplaySocketProbe {
    enum class Outcome {
        kAccepted,   // something took the connection
        kFailed,     // nothing did: reason says why
        kNotProbed,  // a name of another form (a protocol prefix, a socket path): left to the library
    };
    Outcome outcome = Outcome::kNotProbed;
    std::string reason;
};

DisplaySocketProbe ProbeDisplaySocket(const char* display_name);

}  // namespace os
