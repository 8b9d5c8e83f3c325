#pragma once

namespace os {

// Win32-style cursor display counter: the cursor shows while the counter is 0 or more.
// Returns the new counter value.
int ShowCursor(bool show);

}  // namespace os
