/*
 * Adjusts the run settings between the setup dialog and window creation: fullscreen off where
 * needed, and the sync client off in write mode.
 */
#include "main/startup_rules.h"

#include <cstring>

#include "util/exit/exit.h"

void ForceWindowedWhereNeeded(RunSettings& settings) {
    const char* host = settings.sync_host;
    const bool local_editor =
        std::strcmp(host, "localhost") == 0 || std::strcmp(host, "127.0.0.1") == 0 || host[0] == '\0';
    if (settings.avi_dump || (settings.sync_client && local_editor)) settings.fullscreen = 0;
}

void DropSyncClientInWriteMode(RunSettings& settings) {
    if (settings.sync_client && settings.data_file_mode == DataFileModeWrite) {
        ShowMessage("Warning", "Can't act as Sync Client in data file write mode!");
        settings.sync_client = 0;
    }
}
