/*
 * Decodes the editor's commands from a byte source and encodes the two messages a client sends.
 * ReadEditorCommand pulls the one-byte code, then exactly the fields that code carries, through
 * the receive callback. Every 32-bit field is big-endian. The encoders build the same layout into
 * a byte vector.
 */
#include "util/music/sync/protocol.h"

#include <cstring>

namespace {

bool ReceiveBe32(const SyncReceive& receive, uint32_t* value) {
    unsigned char bytes[4];
    if (!receive(bytes, sizeof(bytes))) return false;
    *value = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
             static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
    return true;
}

bool ReceiveRow(const SyncReceive& receive, int32_t* row) {
    uint32_t bits = 0;
    if (!ReceiveBe32(receive, &bits)) return false;
    *row = static_cast<int32_t>(bits);
    return true;
}

void AppendBe32(std::vector<char>* message, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) message->push_back(static_cast<char>(value >> shift));
}

}  // namespace

EditorCommandResult ReadEditorCommand(const SyncReceive& receive, EditorCommand* command) {
    *command = EditorCommand{};
    // The command is reset first, so fields a code does not carry read as zero.
    if (!receive(&command->code, 1)) return EditorCommandResult::Lost;
    bool whole = true;
    switch (command->code) {
        case SyncCmdSetKey: {
            uint32_t value_bits = 0;
            unsigned char type = 0;
            // The && chain stops at the first field that does not arrive, so whole becomes false.
            // EditorCommandStream then takes nothing and tries again once more bytes come.
            whole = ReceiveBe32(receive, &command->track) && ReceiveRow(receive, &command->row) &&
                    ReceiveBe32(receive, &value_bits) && receive(&type, 1);
            std::memcpy(&command->value, &value_bits, sizeof(command->value));
            // The type byte is read as signed, so 0xFF gives -1, not 255.
            command->type = static_cast<signed char>(type);
            break;
        }
        case SyncCmdDeleteKey:
            whole = ReceiveBe32(receive, &command->track) && ReceiveRow(receive, &command->row);
            break;
        case SyncCmdSetRow:
            whole = ReceiveRow(receive, &command->row);
            break;
        case SyncCmdPause:
            whole = receive(&command->flag, 1);
            break;
        case SyncCmdSaveTracks:
            break;
        default:
            // Unknown returns before any payload is read, since its length cannot be known.
            return EditorCommandResult::Unknown;
    }
    return whole ? EditorCommandResult::Ok : EditorCommandResult::Lost;
}

std::vector<char> EncodeGetTrack(const std::string& name) {
    std::vector<char> message{static_cast<char>(SyncCmdGetTrack)};
    AppendBe32(&message, static_cast<uint32_t>(name.size()));
    message.insert(message.end(), name.begin(), name.end());
    return message;
}

std::vector<char> EncodeSetRow(int32_t row) {
    std::vector<char> message{static_cast<char>(SyncCmdSetRow)};
    AppendBe32(&message, static_cast<uint32_t>(row));
    return message;
}
