#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// Builds Standard MIDI Files byte by byte for the reader's tests.
namespace midi_bytes {

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

inline std::string Be16(uint32_t v) { return Bytes({int(v >> 8 & 0xFF), int(v & 0xFF)}); }

inline std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

inline std::string VariableLength(uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while ((v >>= 7) != 0) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    return out;
}

inline std::string Header(uint16_t chunk_count, uint16_t division = 96, uint16_t format = 1) {
    return "MThd" + Be32(6) + Be16(format) + Be16(chunk_count) + Be16(division);
}

// A track chunk around the events, its length taken from them.
inline std::string Track(const std::string& events) {
    return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events;
}

// Delta time, then the meta event with its length.
inline std::string Meta(uint32_t delta, int type, const std::string& data) {
    return VariableLength(delta) + Bytes({0xFF, type}) + VariableLength(static_cast<uint32_t>(data.size())) + data;
}

inline std::string EndOfTrack() { return Bytes({0x00, 0xFF, 0x2F, 0x00}); }

inline std::string Tempo(uint32_t delta, uint32_t micros_per_quarter) {
    return Meta(delta, 0x51,
                Bytes({int(micros_per_quarter >> 16 & 0xFF), int(micros_per_quarter >> 8 & 0xFF),
                       int(micros_per_quarter & 0xFF)}));
}

// A format-1 file of the given track chunks' events, each chunk closed with an end-of-track event.
inline std::string File(std::initializer_list<std::string> tracks, uint16_t division = 96) {
    std::string out = Header(static_cast<uint16_t>(tracks.size()), division);
    for (const std::string& events : tracks) out += Track(events + EndOfTrack());
    return out;
}

}  // namespace midi_bytes
