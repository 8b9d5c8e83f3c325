#pragma once

// Every end of the program that runs the exit handlers comes through here, so that an exit handler
// that fails (a request on an X connection that has just broken) can tell that an exit is already
// under way and with which status. One rule holds for every end reached during another: the run
// keeps the status of the first exit.
namespace os {

// Ends the process through exit() with the status. Reached again while an exit is under way, it
// ends as EndDuringExit does: exit() must not run twice.
[[noreturn]] void ExitProcess(unsigned status);

// True once ExitProcess has begun.
bool ExitUnderWay();

// For an end reached while an exit is under way. On the thread that is exiting (from an exit
// handler) it leaves at once with that exit's status. Any other thread waits for that exit to end
// the process, so that its handlers (the desktop's restore) run to their end; should they not end
// within seconds (a handler that waits for the waiting thread), it leaves with that exit's status.
[[noreturn]] void EndDuringExit();

}  // namespace os
