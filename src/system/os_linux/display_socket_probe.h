#pragma once

#include <string>

#include "system/os_linux/host_lookup.h"

namespace os {

// A plain socket connection to where an X display name points: tells a display that nothing
// answers at (with the system's fresh reason) from one where something took the connection, and
// there whether an X server answers the first step of a connection, without credentials. It
// connects where the X connection library connects (DisplaySocketsOf), in its order, and goes on
// after a failure only where the library does. A host's name lookup, its connection and the
// answer each wait one second at most.
struct DisplaySocketProbe {
    enum class Outcome {
        kRefusedByX,  // an X server took the connection and refused it
        kTakenByX,    // an X server took the connection and accepted it
        kTakenNotX,   // something took the connection, but no X server answered within the second
        kFailed,      // nothing took it: reason says why
        kNoAnswer,    // a TCP host did not answer the connection within the second
        kNotProbed,   // the library makes no attempt for the name, or the lookup gave no answer in time
    };
    Outcome outcome = Outcome::kNotProbed;
    std::string reason;
    int error = 0;  // the system's error number behind a failed connection, else 0
};

// resolve: what looks up a TCP host's name.
DisplaySocketProbe ProbeDisplaySocket(const char* display_name, HostResolver resolve = ResolveHost);

}  // namespace os
