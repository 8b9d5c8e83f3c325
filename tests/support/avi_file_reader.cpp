/*
 * Parses an AVI file into plain structs for tests. A bounded little-endian Cursor walks the nested
 * RIFF chunks: the hdrl list fills the main header and one stream record per strl list, and the
 * movi list yields the data chunks in file order. Each idx1 entry is then checked against the id,
 * offset and size recorded for its chunk. Every size is checked against the range of its enclosing
 * chunk, so a malformed file throws std::runtime_error instead of reading out of bounds.
 */
#include "support/avi_file_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// A read position inside [begin, end) of a byte vector that the cursor does not own, so the vector
// must outlive it; nested cursors share the same vector with narrower ranges.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
        : _bytes(bytes), _at(begin), _end(end) {}

    bool AtEnd() const { return _at >= _end; }
    std::size_t At() const { return _at; }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        // Little-endian: byte i is shifted left by 8*i, so the bytes 01 02 00 00 read as 0x0201 =
        // 513.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{_bytes[_at + i]} << (8 * i);
        _at += 4;
        return v;
    }
    std::uint16_t U16() {
        Need(2);
        const auto v = static_cast<std::uint16_t>(_bytes[_at] | (_bytes[_at + 1] << 8));
        _at += 2;
        return v;
    }
    std::string FourCC() {
        Need(4);
        std::string s(reinterpret_cast<const char*>(_bytes.data() + _at), 4);
        _at += 4;
        return s;
    }
    // Reads a chunk header; returns the chunk's data range and steps over the chunk (with its pad).
    Cursor Chunk(std::string* id) {
        *id = FourCC();
        const std::uint32_t size = U32();
        // The data must fit in this cursor's range before the inner cursor is made; an odd size
        // also steps over one pad byte, so a size of 5 advances by 6 and keeps the next header at
        // an even offset.
        Need(size);
        Cursor inner(_bytes, _at, _at + size);
        _at += size + (size & 1);
        if (_at > _end) throw std::runtime_error("pad byte past the end of the list");
        return inner;
    }
    // Copies from the current position to the end without advancing.
    std::vector<std::uint8_t> Rest() const { return {_bytes.begin() + _at, _bytes.begin() + _end}; }

private:
    void Need(std::size_t n) const {
        if (_at + n > _end) throw std::runtime_error("chunk runs past its parent at offset " + std::to_string(_at));
    }
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _at;
    std::size_t _end;
};

std::string Handler(std::string fourcc) { return fourcc == std::string(4, '\0') ? std::string() : fourcc; }

// The list cursor arrives already past its "strl" type. Unknown sub-chunks are skipped, a repeated
// chunk overwrites the fields read before, and one stream is appended even if the list holds no
// strh.
void ReadStreamList(Cursor list, AviFileContents* out) {
    AviStreamContents stream;
    while (!list.AtEnd()) {
        std::string id;
        Cursor chunk = list.Chunk(&id);
        if (id == "strh") {
            stream.type = chunk.FourCC();
            stream.handler = Handler(chunk.FourCC());
            chunk.U32();  // flags
            chunk.U16();  // priority
            chunk.U16();  // language
            chunk.U32();  // initial frames
            stream.scale = chunk.U32();
            stream.rate = chunk.U32();
            chunk.U32();  // start
            stream.length = chunk.U32();
            stream.suggested_buffer = chunk.U32();
            chunk.U32();  // quality
            stream.sample_size = chunk.U32();
            // The four values of the frame rectangle are read unsigned and stored as signed 16-bit
            // numbers.
            for (std::int16_t& v : stream.frame) v = static_cast<std::int16_t>(chunk.U16());
        } else if (id == "strf") {
            stream.format = chunk.Rest();
        } else if (id == "strn") {
            const std::vector<std::uint8_t> name = chunk.Rest();
            stream.name.assign(name.begin(), name.end());
            // Reassigning from c_str() cuts the name at its first NUL, which drops the terminator
            // and anything after it.
            stream.name = stream.name.c_str();
        }
    }
    out->streams.push_back(stream);
}

}  // namespace

// The pointers point into chunks, so they stay valid only while that vector is not changed.
std::vector<const AviChunkContents*> AviFileContents::ChunksOf(const std::string& id) const {
    std::vector<const AviChunkContents*> found;
    for (const AviChunkContents& c : chunks)
        if (c.id == id) found.push_back(&c);
    return found;
}

AviFileContents ReadAviFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    Cursor top(bytes, 0, bytes.size());
    std::string id;
    Cursor riff = top.Chunk(&id);
    if (id != "RIFF" || riff.FourCC() != "AVI ") throw std::runtime_error("not a RIFF AVI file");
    // The whole file must be one RIFF chunk; any trailing byte is rejected.
    if (!top.AtEnd()) throw std::runtime_error("bytes after the RIFF chunk");

    AviFileContents out;
    struct Placed {
        std::string id;
        std::size_t offset;  // of the chunk header
        std::size_t size;
    };
    std::vector<Placed> placed;
    std::size_t movi = 0;
    bool have_index = false;
    struct Entry {
        std::string id;
        std::uint32_t flags, offset, size;
    };
    std::vector<Entry> index;

    while (!riff.AtEnd()) {
        // The header's offset is taken before Chunk steps past the chunk.
        const std::size_t chunk_at = riff.At();
        Cursor chunk = riff.Chunk(&id);
        if (id == "LIST") {
            const std::string type = chunk.FourCC();
            if (type == "hdrl") {
                while (!chunk.AtEnd()) {
                    Cursor inner = chunk.Chunk(&id);
                    if (id == "avih") {
                        out.micro_sec_per_frame = inner.U32();
                        inner.U32();  // max bytes per second
                        inner.U32();  // padding granularity
                        out.flags = inner.U32();
                        out.total_frames = inner.U32();
                        inner.U32();  // initial frames
                        out.stream_count = inner.U32();
                        inner.U32();  // suggested buffer size
                        out.width = inner.U32();
                        out.height = inner.U32();
                    } else if (id == "LIST") {
                        // FourCC consumes the list type, so ReadStreamList starts at the list's
                        // first sub-chunk; lists of any other type are skipped.
                        if (inner.FourCC() == "strl") ReadStreamList(inner, &out);
                    }
                }
            } else if (type == "movi") {
                // Offsets in the index are measured from the "movi" type word, which sits 8 bytes
                // after the list header: a list header at 1000 gives 1008, so a chunk whose header
                // is at 1012 needs an index offset of 4.
                movi = chunk_at + 8;
                while (!chunk.AtEnd()) {
                    const std::size_t at = chunk.At();
                    Cursor data = chunk.Chunk(&id);
                    placed.push_back({id, at, data.Rest().size()});
                    // Flags start at 0 and are filled in from the matching index entry after the
                    // loop.
                    out.chunks.push_back({id, 0, data.Rest()});
                }
            }
        } else if (id == "idx1") {
            have_index = true;
            while (!chunk.AtEnd()) {
                Entry e;
                e.id = chunk.FourCC();
                e.flags = chunk.U32();
                e.offset = chunk.U32();
                e.size = chunk.U32();
                index.push_back(e);
            }
        }
    }
    // An offset of 0 can only mean that no movi list was seen, because the RIFF header and form
    // type come first, so any real list gives at least 20.
    if (movi == 0) throw std::runtime_error("no movi list");
    if (!have_index) throw std::runtime_error("no idx1 index");
    // The index must have exactly one entry per movi chunk, in the same order, and each entry must
    // match its chunk's id, absolute offset and unpadded size.
    if (index.size() != placed.size())
        throw std::runtime_error("index has " + std::to_string(index.size()) + " entries for " +
                                 std::to_string(placed.size()) + " chunks");
    for (std::size_t i = 0; i < index.size(); ++i) {
        const Entry& e = index[i];
        if (e.id != placed[i].id || movi + e.offset != placed[i].offset || e.size != placed[i].size)
            throw std::runtime_error("index entry " + std::to_string(i) + " does not match its chunk");
        out.chunks[i].flags = e.flags;
    }
    // Without an avih chunk the count stays 0, so a file with stream lists but no avih also fails
    // here.
    if (out.stream_count != out.streams.size()) throw std::runtime_error("avih stream count differs from the lists");
    return out;
}
