/*
 * Copies at most kSyncHostSize - 1 bytes and zero-fills the rest, so a 300-byte name keeps 255
 * bytes plus a terminator, and no text of an older, longer name survives.
 */
#include "quellsystem/run_settings.h"

#include <algorithm>
#include <cstring>

void RunSettings::SetSyncHost(std::string_view host) {
    const size_t length = std::min(host.size(), kSyncHostSize - 1);
    std::memcpy(sync_host, host.data(), length);
    std::memset(sync_host + length, 0, kSyncHostSize - length);
}
