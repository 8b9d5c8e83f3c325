#pragma once

#include <string>
#include <vector>

// One asset file held in memory.
struct DataFileEntry {
    // Exactly as the requester spelled it; compared byte for byte.
    std::string name;
    // As the first requester received it (a text read carries its terminating zero).
    std::vector<char> data;
    // Set when a read-mode request delivers the entry; the loading screen counts these.
    bool used = false;
};
