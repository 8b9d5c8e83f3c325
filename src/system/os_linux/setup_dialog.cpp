#include "system/os_linux/setup_dialog.h"

#include "quellsystem/quellsystem.h"
#include "system/os_linux/display_mode.h"

int ShowSetupDialog(os::HINSTANCE /*instance*/) {
    os::DEVMODE largest;
    if (!os::EnumDisplaySettings(0, &largest)) return -1;
    os::DEVMODE mode;
    for (int i = 1; os::EnumDisplaySettings(i, &mode); ++i) {
        if (uint64_t{mode.dmPelsWidth} * mode.dmPelsHeight > uint64_t{largest.dmPelsWidth} * largest.dmPelsHeight) {
            largest = mode;
        }
    }
    RunSettings& settings = GetRunSettings();
    if (settings.width < 0 || settings.height < 0) {
        settings.width = static_cast<int32_t>(largest.dmPelsWidth);
        settings.height = static_cast<int32_t>(largest.dmPelsHeight);
    }
    return kSetupDialogRun;
}
