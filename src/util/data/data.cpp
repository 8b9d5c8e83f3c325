/*
 * Serves the program's data files either from disk or from one packed, zlib-compressed data file,
 * and can record disk reads in order to write such a file. datafile_mode picks the path: 1 serves
 * the entries that Read has decoded into datafile_entries, 2 reads from disk and records each new
 * file for Write, and 0 reads from disk only. Each Get call registers its name, delivers the bytes
 * and steps the loading screen, except for a repeated name in mode 2. The packed file holds a
 * header text, two version bytes, a 32-bit sequence size and a zlib stream of chunks, each made of
 * a chunk header, a name and the data.
 */
#include "util/data/data.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "system/os_linux/file.h"
#include "system/os_linux/message_box.h"
#include "util/data/chunk_inflater.h"
#include "util/data/data_file_format.h"
#include "util/data/export_name.h"
#include "util/data/loading_screen.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

// 0 reads from disk, 1 serves packed entries and 2 reads from disk while recording for Write. Any
// other value makes FileExists throw.
int32_t datafile_mode = 0;
// Filled by Read in mode 1 and by RecordForWriting in mode 2. DeliverPackedEntry hands out
// references into this vector, and a later push_back can invalidate them.
std::vector<DataFileEntry> datafile_entries;
// Names seen by RegisterRequest. In mode 2 after init has finished, a name that is not in this set
// is refused.
std::set<std::string> datafile_requested_files;
bool datafile_init_finished = false;
// Set by the first Read in any mode, so later calls return at once.
bool datafile_read_done = false;

namespace {

using namespace DataFileFormat;

constexpr float kMegabyte = 1048576.0f;
// One byte of room stays free for the terminating zero of a text read.
constexpr int64_t kMaxGzipSize = INT32_MAX - 1;

// The one entry of that name in the packed file's list.
DataFileEntry& FindPackedEntry(const std::string& name) {
    // Scans the whole list instead of stopping at the first match, so a second entry of the same
    // name throws.
    DataFileEntry* found = nullptr;
    for (DataFileEntry& entry : datafile_entries) {
        if (entry.name != name) continue;
        if (found != nullptr) {
            throw std::runtime_error("Ouch, found more than one entry for " + name +
                                     " in datafile. Duplicates make no sense here.");
        }
        found = &entry;
    }
    if (found == nullptr) throw std::runtime_error("Could not find datafile entry for file " + name);
    return *found;
}

bool HasEntry(const std::string& name) {
    return std::any_of(datafile_entries.begin(), datafile_entries.end(),
                       [&name](const DataFileEntry& entry) { return entry.name == name; });
}

const std::vector<char>& DeliverPackedEntry(const std::string& name) {
    DataFileEntry& entry = FindPackedEntry(name);
    // Marks the entry as served; the reference points into datafile_entries.
    entry.used = true;
    return entry.data;
}

// Write mode records each file once, at its first request during loading. Returns false for a
// repeated name, which does not step the loading screen.
bool RecordForWriting(const std::string& name, const std::vector<char>& bytes, bool log_every_duplicate) {
    if (HasEntry(name)) {
        // The gzip path passes true, so all of its duplicates are logged; other duplicates are
        // logged only before init finishes.
        if (log_every_duplicate || !datafile_init_finished) LogMsg("[DATA] Skipping duplicate entry for {}", name);
        return false;
    }
    if (datafile_init_finished) {
        // A new name after init has finished has no data file left to go into, so it throws.
        throw std::runtime_error("Uh-oh! Tried to load file " + name + " after datafile is written!");
    }
    DataFile::AddEntry(DataFileEntry{name, bytes, false});
    return true;
}

// The refusals that follow name the file only: the log says why it could not be opened, in the
// system's words (a name that is there but is no regular file, such as a FIFO, is refused too).
void LogWhyNotOpened(const os::InputFile& file, const std::string& name) {
    if (file.NotARegularFile()) {
        LogMsg("File '{}' is not a regular file", name);
    } else {
        LogMsg("File '{}' cannot be opened: {}", name, std::generic_category().message(file.OpenError()));
    }
}

// The uncompressed size that a gzip file's trailer states, modulo 2^32; 0 when the file is too
// short to have one.
uint32_t ReadGzipTrailer(const std::string& name, int64_t* compressed_length) {
    os::InputFile file(name);
    if (!file.IsOpen()) {
        LogWhyNotOpened(file, name);
        throw std::runtime_error("Could not open file " + name);
    }
    *compressed_length = file.Length();
    char trailer[4];
    // The compressed length is stored before the trailer check, so the caller gets it even when 0
    // is returned. A file under four bytes, a failed seek or a short read gives 0 rather than
    // throwing.
    if (file.Length() < 4 || !file.Seek(file.Length() - 4) || file.Read(trailer, 4) != 4) return 0;
    return GetUint32(trailer);
}

// Writes one field of the data file; a failure removes the unfinished file and ends the run.
void WriteField(os::OutputFile& out, const char* data, size_t size, int line, const char* message) {
    if (out.Write(data, size)) return;
    out.Discard();
    ExitMsg(__FILE__, line, message);
}

}  // namespace

namespace DataFile {

void RegisterRequest(const std::string& name) {
    // Outside mode 2, or before init finishes, the name is only recorded.
    if (!datafile_init_finished || datafile_mode != 2) {
        datafile_requested_files.insert(name);
        return;
    }
    // A name requested during loading may be requested again later.
    if (datafile_requested_files.count(name) != 0) return;
    ExitMsgFmt(__FILE__, __LINE__, "Tried to load file '{}' after DataFile init was finished!", name);
}

std::vector<char> ReadFromDisk(const std::string& name, const std::string& open_mode, bool text) {
    // GetFile also registers the name before calling here; the set keeps one copy.
    RegisterRequest(name);
    os::InputFile file(name);
    if (!file.IsOpen()) {
        LogWhyNotOpened(file, name);
        throw std::runtime_error("Failed to open file " + name);
    }
    const int64_t length = file.Length();
    auto fail = [&name](int64_t wanted, int64_t got) {
        return std::runtime_error("Tried to read " + std::to_string(wanted) + " bytes from " + name + ", got " +
                                  std::to_string(got));
    };
    // Lengths are signed 32-bit: a larger file is refused before anything is allocated.
    if (length > INT32_MAX) throw fail(length, 0);

    // text adds one byte for the terminating zero written after the data.
    const size_t extra = text ? 1 : 0;
    std::vector<char> bytes(static_cast<size_t>(length) + extra);
    // A negative read result counts as 0, so an empty file or a failed read throws and the message
    // gives both counts.
    int64_t got = std::max<int64_t>(file.Read(bytes.data(), length), 0);
    if (got <= 0) throw fail(length, got);
    if (open_mode.find('b') == std::string::npos) {
        // Without 'b' in open_mode, line ends are translated in place and the returned count
        // replaces got. The vector is then resized to that count.
        got = static_cast<int64_t>(os::TranslateTextLineEnds(bytes.data(), static_cast<size_t>(got)));
    }
    bytes.resize(static_cast<size_t>(got) + extra);
    if (text) bytes[static_cast<size_t>(got)] = '\0';
    return bytes;
}

std::vector<char> GetFile(const std::string& name, const std::string& open_mode, bool text) {
    RegisterRequest(name);
    std::vector<char> result;
    if (datafile_mode == 1) {
        // Assigning from the stored vector copies it, so the entry keeps its bytes for later
        // requests.
        result = DeliverPackedEntry(name);
    } else {
        result = ReadFromDisk(name, open_mode, text);
        // Mode 0 and new names in mode 2 go on to step the loading screen.
        if (datafile_mode == 2 && !RecordForWriting(name, result, false)) return result;
    }
    UpdateLoadingScreen(1.0f, false);
    return result;
}

FileBytes GetBinaryFile(const std::string& name) {
    // In mode 1, FileBytes is built from a span over the stored entry, without GetFile's vector
    // copy.
    if (datafile_mode != 1) return FileBytes(GetFile(name, "rb", false));
    RegisterRequest(name);
    const std::vector<char>& stored = DeliverPackedEntry(name);
    UpdateLoadingScreen(1.0f, false);
    return FileBytes(std::span<const char>(stored));
}

std::vector<char> GetGzipFile(const std::string& name, const std::string& open_mode, bool text) {
    RegisterRequest(name);
    if (datafile_mode == 1) {
        // In mode 2, entries are recorded after decompression, so a packed gzip entry needs no
        // gzip work.
        std::vector<char> result = DeliverPackedEntry(name);
        UpdateLoadingScreen(1.0f, false);
        return result;
    }

    int64_t compressed_length = 0;
    // The trailer is read before gzopen, so the buffer can be sized and checked before anything is
    // allocated.
    const uint32_t size = ReadGzipTrailer(name, &compressed_length);
    LogVerbose("  ..reading uncompressed file size {} from compressed file size {}", size, compressed_length);
    // A trailer larger than deflate could produce from this file, or than a read can return, is
    // refused before anything is allocated.
    const int64_t cap = std::min<int64_t>(compressed_length * static_cast<int64_t>(kMaxInflateRatio), kMaxGzipSize);
    if (static_cast<int64_t>(size) > cap) {
        ExitMsgFmt(__FILE__, __LINE__, "[TODO/FIXME] (gzip) flength of {} does not match {}", size, 0);
    }

    std::vector<char> result(static_cast<size_t>(size) + (text ? 1 : 0));
    gzFile gz = gzopen(name.c_str(), open_mode.c_str());
    if (gz == nullptr) ExitMsgFmt(__FILE__, __LINE__, "Argh, failed to open {}\n{}", name, errno);
    // gzread is asked for exactly the trailer size; any shorter read is reported below.
    const int read = gzread(gz, result.data(), size);
    gzclose(gz);
    LogVerbose("  ..read {} bytes from {}", read, name);
    if (read == 0) {
        ExitMsgFmt(__FILE__, __LINE__, "Something went wrong reading from {} we got return value {}", name, read);
    }
    if (static_cast<int64_t>(read) != static_cast<int64_t>(size)) {
        ExitMsgFmt(__FILE__, __LINE__, "[TODO/FIXME] (gzip) flength of {} does not match {}", size, read);
    }
    // size indexes the extra byte that text added.
    if (text) result[size] = '\0';

    // The file is recorded only after every read check has passed.
    if (datafile_mode == 2 && !RecordForWriting(name, result, true)) return result;
    UpdateLoadingScreen(1.0f, false);
    return result;
}

void AddEntry(DataFileEntry&& entry) { datafile_entries.push_back(std::move(entry)); }

void Read(const std::string& file_name) {
    if (datafile_read_done) return;
    // Modes other than 1 have nothing to decode, but the flag is still set.
    if (datafile_mode != 1) {
        datafile_read_done = true;
        return;
    }
    LogVerbose("Reading datafile {}...", file_name);

    os::InputFile file(file_name);
    if (!file.IsOpen()) {
        LogWhyNotOpened(file, file_name);
        ExitMsgFmt(__FILE__, __LINE__, "Failed to open data file {} for reading.", file_name);
    }
    const int64_t length = file.Length();
    // Keeps the length positive and within signed 32 bits before anything is read.
    if (length <= 0 || length > INT32_MAX) ExitMsgFmt(__FILE__, __LINE__, "Negative or zero file length: {}", length);

    char file_header[kHeaderText.size()];
    if (file.Read(file_header, sizeof file_header) != static_cast<int64_t>(sizeof file_header)) {
        ExitMsg(__FILE__, __LINE__, "Failed to read header!");
    }
    if (std::string_view(file_header, sizeof file_header) != kHeaderText) {
        ExitMsgFmt(__FILE__, __LINE__, "Unrecognized datafile header: {}",
                   PrintableBytes(std::string_view(file_header, sizeof file_header)));
    }
    char major = 0;
    if (file.Read(&major, 1) != 1) ExitMsg(__FILE__, __LINE__, "Failed to read major version!");
    char minor = 0;
    if (file.Read(&minor, 1) != 1) ExitMsg(__FILE__, __LINE__, "Failed to read minor version!");
    // Both version bytes must match exactly; there is no fallback for other format versions.
    if (static_cast<uint8_t>(major) != kMajorVersion || static_cast<uint8_t>(minor) != kMinorVersion) {
        ExitMsgFmt(__FILE__, __LINE__, "Expected datafile format {}.{}, got {}.{}", unsigned{kMajorVersion},
                   unsigned{kMinorVersion}, unsigned{static_cast<uint8_t>(major)},
                   unsigned{static_cast<uint8_t>(minor)});
    }
    char size_field[4];
    if (file.Read(size_field, 4) != 4) ExitMsg(__FILE__, __LINE__, "Failed to read uncompressed size!");
    const uint32_t sequence_size = GetUint32(size_field);
    // The compressed stream is everything after the fixed file header.
    const int64_t compressed_size = length - static_cast<int64_t>(kFileHeaderSize);
    if (compressed_size <= 0) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to read {} bytes from {}", compressed_size, file_name);
    }

    LogVerbose("Starting decoding process");
    LogVerbose("Uncompressed_buffer_size is {} from {}", sequence_size, compressed_size);
    // A stated size beyond what deflate could produce from this many bytes is refused before any
    // entry is allocated.
    if (sequence_size > static_cast<uint64_t>(compressed_size) * kMaxInflateRatio) {
        ExitMsgFmt(__FILE__, __LINE__, "Uncompressed size {} cannot come from {} compressed bytes", sequence_size,
                   compressed_size);
    }

    // Each chunk is decompressed straight into its entry. The file and the decoding are judged as a
    // whole before a chunk is: a short file, a stream of another length than stated or a broken
    // stream is reported first.
    ChunkInflater inflater(file, compressed_size, sequence_size);
    const auto check_decoding = [&inflater, sequence_size, compressed_size, &file_name] {
        const ChunkInflater::Outcome outcome = inflater.Finish();
        // Checks run in order: a short file first, then a length other than the stated size, then
        // the zlib status.
        if (inflater.InputFailed()) {
            ExitMsgFmt(__FILE__, __LINE__, "Failed to read {} bytes from {}", compressed_size, file_name);
        }
        if (outcome.produced != sequence_size) {
            ExitMsgFmt(__FILE__, __LINE__, "destLen {} is not equal to {}, which is surprising", outcome.produced,
                       sequence_size);
        }
        if (outcome.status != Z_OK) {
            ExitMsgFmt(__FILE__, __LINE__, "Failed to decompress data file {}: zlib error {}", file_name,
                       outcome.status);
        }
    };

    uint64_t offset = 0;
    uint32_t chunk_count = 0;
    uint64_t data_sum = 0;
    // Chunks are read back to back until the stated sequence size is used up.
    while (offset < sequence_size) {
        const uint64_t remaining = sequence_size - offset;
        char header[kChunkHeaderSize];
        ChunkLengths lengths{};
        ChunkStatus status = ChunkStatus::truncated;
        // With fewer bytes left than a chunk header, the status stays truncated. ParseChunkHeader
        // is given the bytes left after the header to judge the name and data lengths against.
        if (remaining >= kChunkHeaderSize) {
            // A short Take means the stream stopped early, so check_decoding reports why before
            // the header is judged.
            if (!inflater.Take(header, sizeof header)) check_decoding();
            status = ParseChunkHeader(header, remaining - kChunkHeaderSize, &lengths);
        }
        if (status == ChunkStatus::bad_magic) {
            check_decoding();
            const std::string found = PrintableBytes(std::string_view(header, kChunkMagic.size()));
            ExitMsgFmt(__FILE__, __LINE__, "Unrecognized chunk header: {}\nRead {} chunks, {} MB before this", found,
                       chunk_count, static_cast<float>(data_sum) / kMegabyte);
        }
        if (status == ChunkStatus::truncated) {
            check_decoding();
            ExitMsgFmt(__FILE__, __LINE__, "Chunk {} at offset {} reaches past the end of the {} bytes of data",
                       chunk_count, offset, sequence_size);
        }
        // The name and data buffers are sized from the header and filled directly by the inflater.
        DataFileEntry entry{std::string(lengths.name, '\0'), std::vector<char>(lengths.data), false};
        if (!inflater.Take(entry.name.data(), lengths.name) || !inflater.Take(entry.data.data(), lengths.data)) {
            check_decoding();
        }
        AddEntry(std::move(entry));
        // Example: a chunk with a 10-byte name and 500 bytes of data moves the offset by
        // kChunkHeaderSize + 510.
        offset += kChunkHeaderSize + uint64_t{lengths.name} + lengths.data;
        ++chunk_count;
        data_sum += lengths.data;
    }
    // After the last chunk, the stream must end exactly at sequence_size with no further byte.
    check_decoding();
    LogVerbose("Decoding done");

    LogVerbose("Done reading datafile {}: {} chunks, {:.2f} MB", file_name, chunk_count,
               static_cast<float>(data_sum) / kMegabyte);
    for (const DataFileEntry& entry : datafile_entries) {
        LogVerbose("..file: {}, {} bytes", entry.name, entry.data.size());
    }
    datafile_read_done = true;
}

void Write(const std::string& file_name) {
    if (datafile_mode != 2) return;
    LogMsg("Writing datafile {}", file_name);

    // Sizes are stored as 32 bits: larger contents cannot be described and are refused.
    const uint64_t total = ChunkSequenceSize(datafile_entries);
    if (total > UINT32_MAX) ExitMsgFmt(__FILE__, __LINE__, "Data file contents of {} bytes exceed 4 GiB", total);
    const auto sequence_size = static_cast<uint32_t>(total);

    // All chunks are laid out in one buffer of the whole sequence size and then compressed in one
    // call.
    std::vector<char> sequence(sequence_size);
    size_t offset = 0;
    for (const DataFileEntry& entry : datafile_entries) {
        LogMsg("..file: {}, {} bytes", entry.name, entry.data.size());
        if (entry.name.empty()) ExitMsg(__FILE__, __LINE__, "Data filename is empty!");
        // PutChunk's return value moves the offset to where the next chunk starts.
        offset += PutChunk(sequence.data() + offset, entry);
    }

    LogMsg("{}", "Compressing zlib...");
    // compressBound gives the worst-case room; compress then sets compressed_size to the real
    // length.
    uLongf compressed_size = compressBound(sequence_size);
    const auto compressed = std::make_unique_for_overwrite<char[]>(compressed_size);
    const int status = compress(reinterpret_cast<Bytef*>(compressed.get()), &compressed_size,
                                reinterpret_cast<const Bytef*>(sequence.data()), sequence_size);
    if (status != Z_OK) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to compress data file {}: zlib error {}", file_name, status);
    }
    LogMsg("---> zlib compressed: {} bytes", compressed_size);

    os::OutputFile out = os::OutputFile::CreateReplacing(file_name);
    if (!out.IsOpen()) ExitMsgFmt(__FILE__, __LINE__, "Failed to open data file {} for writing", file_name);
    const char versions[2] = {static_cast<char>(kMajorVersion), static_cast<char>(kMinorVersion)};
    char size_field[4];
    PutUint32(size_field, sequence_size);
    // The fields follow the order in which Read checks them: header text, major, minor, sequence
    // size, stream.
    WriteField(out, kHeaderText.data(), kHeaderText.size(), __LINE__, "Failed to write header!");
    WriteField(out, &versions[0], 1, __LINE__, "Failed to write major version!");
    WriteField(out, &versions[1], 1, __LINE__, "Failed to write minor version!");
    WriteField(out, size_field, sizeof size_field, __LINE__, "Failed to write total chunk data size!");
    WriteField(out, compressed.get(), compressed_size, __LINE__, "Failed to write file contents!");
    if (!out.Commit()) ExitMsgFmt(__FILE__, __LINE__, "Failed to finish writing data file {}", file_name);

    // Signed, since compression can make small contents larger.
    const int64_t lost = static_cast<int64_t>(sequence_size) - static_cast<int64_t>(compressed_size);
    LogMsg("Done writing datafile '{}' of {:.2f} MB!", file_name, static_cast<float>(compressed_size) / kMegabyte);
    LogMsg(" ..original file size:  {:9} bytes", sequence_size);
    LogMsg(" ..compressed file size:{:9} bytes", compressed_size);
    LogMsg(" ..lost in compression: {:9} bytes", lost);
    LogMsg(" ..compression rate:    {:9}%", static_cast<float>(lost) * 100.0f / static_cast<float>(sequence_size));
}

void ExportMp3() {
    if (datafile_mode != 1) ExitMsg(__FILE__, __LINE__, "Can only get mp3 in read mode!");
    for (const DataFileEntry& entry : datafile_entries) {
        // Any name that contains mp3 anywhere is exported, not only a name that ends in it.
        if (entry.name.find("mp3") == std::string::npos) continue;
        LogVerbose("Found an mp3 here: {}", entry.name);
        const std::string bare_name = ExportName::BareFileName(entry.name);
        LogVerbose("File name without path is {}", bare_name);
        // The name comes from the file's contents: only a plain name of the current folder is used.
        if (!ExportName::IsSafe(bare_name)) {
            ExitMsgFmt(__FILE__, __LINE__, "Failed to create output file for {}", PrintableBytes(bare_name));
        }
        os::OutputFile out = os::OutputFile::CreateNoFollow(bare_name);
        if (!out.IsOpen()) ExitMsgFmt(__FILE__, __LINE__, "Failed to create output file for {}", bare_name);
        if (!out.Write(entry.data.data(), entry.data.size()) || !out.Commit()) {
            ExitMsgFmt(__FILE__, __LINE__, "Failed to write output file {}", bare_name);
        }
        // One message box is shown for each exported file.
        os::MessageBox(nullptr, fmt::format("Successfully exported {} to the current folder", bare_name), "Success",
                       os::MB_OK);
    }
}

}  // namespace DataFile

bool FileExists(const std::string& name) {
    // Modes 0 and 2 ask the file system; mode 1 answers from the loaded entries, so Read must have
    // run first.
    switch (datafile_mode) {
        case 0:
        case 2:
            return std::filesystem::exists(std::filesystem::path(name));
        case 1:
            return HasEntry(name);
        default:
            throw std::runtime_error("Logic error: FileExists switch case unhandled");
    }
}
