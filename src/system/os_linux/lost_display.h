#pragma once

// The connection to the X server can break under the program: the server ends, or another client
// kills ours (xkill). Xlib then calls one process-wide handler and ends the process after it. GTK
// installs one that leaves at once with _exit, past everything the log still holds in its buffer.
// The toolkit and SDL each have a connection of their own: one can break while the other works.
namespace os {

// Puts our handler in place. Called again after each toolkit that installs its own.
void WatchForLostDisplay();

// True once that connection (an Xlib Display) broke: nothing more may be asked of the server
// through it.
bool ConnectionLost(const void* connection);

// What the handler does: notes the connection as lost, says so on standard error (once for the
// process) after flushing the log, and ends the run with status 1, or with the status of an exit
// already under way.
[[noreturn]] void EndForLostConnection(const void* connection, const char* display_name);

}  // namespace os
