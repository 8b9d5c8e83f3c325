#pragma once

#include <cstddef>
#include <vector>

#include "util/music/sync/protocol.h"

// The editor's bytes as they arrive, cut into whole commands. A command whose bytes have not all
// arrived waits here for the rest, so that reading never waits for a slow editor.
class EditorCommandStream {
public:
    void Append(const char* bytes, size_t size);
    // The next command: Ok when it has arrived whole (it is taken), Unknown for a code the editor
    // does not send, Lost while its bytes have not all arrived (nothing is taken).
    EditorCommandResult Next(EditorCommand* command);
    // Whether bytes wait that are not taken; after Lost, part of a command waiting for the rest.
    bool HoldsPart() const { return _read_at < _bytes.size(); }
    void Clear();

private:
    std::vector<char> _bytes;
    size_t _read_at = 0;
};
