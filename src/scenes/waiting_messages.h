#pragma once

// Hands waiting window messages on while the scene manager holds the main loop back (the
// rehearsal, the wait for beat 0). A quit is put back for the main loop; true when one came.
bool DispatchWaitingMessages();
