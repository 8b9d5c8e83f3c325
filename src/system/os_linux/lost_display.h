#pragma once

// The connection to the X server can break under the program: the server ends, or another client
// kills ours (xkill). Xlib then calls one process-wide handler and ends the process after it. GTK
// installs one that leaves at once with _exit, past everything the log still holds in its buffer.
namespace os {

// Puts our handler in place. Called again after each toolkit that installs its own.
void WatchForLostDisplay();
// True once a connection broke: nothing more may be asked of the X server.
bool DisplayLost();

}  // namespace os
