#pragma once

#include "system/os_linux/handles.h"

// Dialog results: "&Run", "&Quit" and "Get &avi"; -1 when the dialog could not be shown.
inline constexpr int kSetupDialogRun = 1;
inline constexpr int kSetupDialogQuit = 2;
inline constexpr int kSetupDialogAvi = 106;

// Lets the user choose the run's settings. For now there are no controls: the run takes the
// production's settings at the largest display mode.
int ShowSetupDialog(os::HINSTANCE instance);
