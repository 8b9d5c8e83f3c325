#pragma once

#include <string>

#include "system/os_linux/dialog.h"
#include "system/os_linux/handles.h"
#include "system/os_linux/setup_dialog_template.h"

// Dialog results: "&Run", "&Quit" (also Escape and the close box) and "Get &avi"; -1 when the
// dialog could not be shown.
inline constexpr int kSetupDialogRun = 1;
inline constexpr int kSetupDialogQuit = 2;
inline constexpr int kSetupDialogAvi = 106;

// Control ids the dialog procedure serves; the template creates no aspect-ratio list, sync-client
// check box or host field.
inline constexpr int kSetupResolutionList = 100;
inline constexpr int kSetupFullscreenCheck = 101;
inline constexpr int kSetupSamplesList = 102;
inline constexpr int kSetupVsyncCheck = 103;
inline constexpr int kSetupAspectList = 104;
inline constexpr int kSetupGetMp3 = 105;
inline constexpr int kSetupGetAvi = 106;
inline constexpr int kSetupSyncClientCheck = 107;
inline constexpr int kSetupSyncHostEdit = 108;

// The dialog's template, titled with the production's title.
DialogTemplateBuilder BuildSetupDialogTemplate(const std::string& title);

// Lets the user choose resolution, anti-aliasing, full screen and vertical sync, export the music
// or start; every change goes straight into the run settings.
int ShowSetupDialog(os::HINSTANCE instance);

os::INT_PTR SetupDialogProc(os::HWND dialog, unsigned message, os::WPARAM wParam, os::LPARAM lParam);
