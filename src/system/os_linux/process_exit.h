#pragma once

// Every end of the program that runs the exit handlers comes through here, so that an exit handler
// that fails (a request on an X connection that has just broken) can tell that an exit is already
// under way and with which status.
namespace os {

// Ends the process through exit() with the status. Reached again while an exit is under way, it
// leaves at once with the status of that exit: exit() must not run twice.
[[noreturn]] void ExitProcess(unsigned status);

// True once ExitProcess has begun.
bool ExitUnderWay();

}  // namespace os
