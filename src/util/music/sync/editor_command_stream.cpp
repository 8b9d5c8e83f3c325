#include "util/music/sync/editor_command_stream.h"

#include <cstring>

void EditorCommandStream::Append(const char* bytes, size_t size) {
    // What was taken goes first, so the stream holds no more than the bytes not yet taken.
    _bytes.erase(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(_read_at));
    _read_at = 0;
    _bytes.insert(_bytes.end(), bytes, bytes + size);
}

EditorCommandResult EditorCommandStream::Next(EditorCommand* command) {
    size_t at = _read_at;
    const SyncReceive take = [&](void* destination, size_t size) {
        if (_bytes.size() - at < size) return false;
        std::memcpy(destination, _bytes.data() + at, size);
        at += size;
        return true;
    };
    const EditorCommandResult result = ReadEditorCommand(take, command);
    if (result == EditorCommandResult::Ok) _read_at = at;
    return result;
}

void EditorCommandStream::Clear() {
    _bytes.clear();
    _read_at = 0;
}
