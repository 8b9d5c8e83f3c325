/*
 * Walks a JPEG's marker segments after the two-byte start marker, noting which Huffman tables DHT
 * segments define and whether a progressive frame header appeared. Each scan header is then
 * checked against those tables. Segments count in file order, so a table or frame header only
 * affects scans after it. Fault returns the first problem or an empty string and stops at the
 * end-of-image marker. At reads zero past the end, so a cut-off file reads as zeros.
 */
#include "util/texture/jpeg_table_check.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr unsigned kDc = 0;
constexpr unsigned kAc = 1;
constexpr const char* kClassName[2] = {"DC", "AC"};

class SegmentWalk {
public:
    explicit SegmentWalk(std::span<const unsigned char> bytes) : _bytes(bytes) {}

    std::string Fault() {
        size_t pos = 2;
        while (pos + 1 < _bytes.size()) {
            if (_bytes[pos] != 0xFF) {
                ++pos;
                continue;
            }
            const unsigned marker = _bytes[pos + 1];
            // Fill bytes, stuffed zero bytes and restart markers inside scan data carry no segment.
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                pos += 2;
                continue;
            }
            if (marker == 0xD9) break;
            // The big-endian length counts its own two bytes but not the marker's; a length below
            // 2 still advances pos by 4, so the walk always moves forward.
            const size_t length = At(pos + 2) << 8 | At(pos + 3);
            std::string fault;
            if (marker == 0xC4) fault = DefineTables(pos + 4, length);
            if (marker == 0xC2) _progressive = true;
            if (marker == 0xDA) fault = ScanFault(pos + 4);
            if (!fault.empty()) return fault;
            pos += 2 + std::max<size_t>(length, 2);
        }
        return {};
    }

private:
    unsigned At(size_t i) const { return i < _bytes.size() ? _bytes[i] : 0u; }

    // The decoder's own walk: tables follow each other while the segment's length lasts.
    std::string DefineTables(size_t table, size_t length) {
        // Each table takes a class-and-id byte, 16 code counts and its symbols: counts summing to
        // 12 take 29 bytes of a segment whose length is 31.
        long remaining = static_cast<long>(length) - 2;
        while (remaining > 0) {
            size_t symbols = 0;
            for (size_t i = 1; i <= 16; ++i) symbols += At(table + i);
            if (symbols > 256) return "JPEG Huffman table with more than 256 symbols";
            const unsigned table_class = At(table) >> 4;
            const unsigned id = At(table) & 15;
            // A class above AC or an id of 4 or more is not recorded, so a scan that selects it is
            // reported.
            if (table_class <= kAc && id < 4) _defined[table_class][id] = true;
            table += 17 + symbols;
            remaining -= static_cast<long>(17 + symbols);
        }
        return {};
    }

    // Which tables a scan decodes with: a sequential scan both of each component's; a progressive
    // scan its DC table for a first DC pass, its AC table for any AC pass, none for a DC refinement.
    std::string ScanFault(size_t header) const {
        const unsigned components = At(header);
        // Each component takes two bytes, an id and its table selectors, so the spectral start
        // follows them; the byte two further on holds the refinement bit position in its high
        // nibble.
        const size_t selection = header + 1 + 2 * components;
        const unsigned spectral_start = At(selection);
        const unsigned refining = At(selection + 2) >> 4;
        for (unsigned i = 0; i < components; ++i) {
            const unsigned tables = At(header + 2 + 2 * i);
            const bool uses_dc = !_progressive || (spectral_start == 0 && refining == 0);
            const bool uses_ac = !_progressive || spectral_start != 0;
            if (uses_dc) {
                if (auto fault = Undefined(kDc, tables >> 4); !fault.empty()) return fault;
            }
            if (uses_ac) {
                if (auto fault = Undefined(kAc, tables & 15); !fault.empty()) return fault;
            }
        }
        return {};
    }

    std::string Undefined(unsigned table_class, unsigned id) const {
        if (id < 4 && _defined[table_class][id]) return {};
        return std::string("JPEG scan uses Huffman table ") + kClassName[table_class] + " " + std::to_string(id) +
               " that no DHT segment defines";
    }

    std::span<const unsigned char> _bytes;
    bool _progressive = false;
    std::array<std::array<bool, 4>, 2> _defined{};
};

}  // namespace

std::string jpeg_huffman_table_fault(std::span<const unsigned char> bytes) { return SegmentWalk(bytes).Fault(); }
