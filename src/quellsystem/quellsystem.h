#pragma once

#include <cstdint>

#include "quellsystem/run_settings.h"

// Builds a fresh record for the production (throws std::runtime_error for an id outside the
// production table, with the new record already installed) and makes it the current one.
void CreateRunSettings(const int32_t& production, const int32_t& data_file_mode);

// The current record.
RunSettings& GetRunSettings();
