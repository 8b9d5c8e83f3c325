#pragma once

#include "quellsystem/run_settings.h"

// A video dump, and a sync-tracker client talking to an editor on this machine, run windowed.
void ForceWindowedWhereNeeded(RunSettings& settings);

// The sync-tracker client cannot run while the packed data file is being written: warns and
// switches the client off.
void DropSyncClientInWriteMode(RunSettings& settings);
