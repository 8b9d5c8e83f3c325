#pragma once

// Ctrl+C (SIGINT), SIGTERM and a hang-up (SIGHUP) ask the program to end, as a window manager's
// close request does. The handlers only note the request; the window code and the dialogs take it
// up as their own close, so a request that comes while the program is busy (loading, a long frame)
// waits for it, not lost.
namespace os {

// Catches the signals from here on (SIGHUP only where it is not ignored); later calls change nothing.
void WatchTerminationSignals();
// True when a request came since the previous call; several signals in between count as one.
bool TakeTerminationRequest();
// True while a request waits, without taking it: whoever ends the run takes it up later.
bool TerminationRequestPending();
// Readable while a request waits, for a toolkit's main loop to wake on; -1 when not watching.
int TerminationRequestFd();

}  // namespace os
