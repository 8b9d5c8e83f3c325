#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "util/data/data_file_entry.h"

// Where assets come from: 0 loose files, 1 the packed file read into memory, 2 loose files packed
// into a new data file. A copy of the run settings' mode; only this copy is consulted.
extern int32_t datafile_mode;
// The files in memory: read from the packed file (mode 1) or recorded by the requests (mode 2).
extern std::vector<DataFileEntry> datafile_entries;
// Every name requested so far.
extern std::set<std::string> datafile_requested_files;
// Set once loading is over: the loading screen stops and write mode takes no new names.
extern bool datafile_init_finished;
// Set by the first DataFile::Read, whatever the mode: the packed file is read at most once.
extern bool datafile_read_done;

namespace DataFile {

// The bytes of an asset. Open mode "rb" reads binary, "rt" translates CR LF to LF; text adds a
// terminating zero byte. Throws std::runtime_error when the file cannot be delivered.
std::vector<char> GetFile(const std::string& name, const std::string& open_mode, bool text);
// The bytes GetFile(name, "rb", false) delivers, without copying a packed entry: in read mode a
// view of the entry (entries stay for the whole run), otherwise the bytes read, held here.
class FileBytes {
public:
    explicit FileBytes(std::vector<char> owned) : _owned(std::move(owned)), _bytes(_owned) {}
    explicit FileBytes(std::span<const char> stored) : _bytes(stored) {}
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::span<const char> bytes() const { return _bytes; }

private:
    std::vector<char> _owned;
    std::span<const char> _bytes;
};
// Large binary assets (models) are read this way: the same request, marking and loading-screen
// step as GetFile.
FileBytes GetBinaryFile(const std::string& name);
// The decompressed bytes of a gzip-compressed asset.
std::vector<char> GetGzipFile(const std::string& name, const std::string& open_mode, bool text);

// Records the request; in write mode after loading, a name not requested during loading is fatal.
void RegisterRequest(const std::string& name);
// The disk read behind GetFile.
std::vector<char> ReadFromDisk(const std::string& name, const std::string& open_mode, bool text);
void AddEntry(DataFileEntry&& entry);

// Fills datafile_entries from the packed file (read mode, first call only).
void Read(const std::string& file_name);
// Packs datafile_entries into a new data file (write mode only).
void Write(const std::string& file_name);
// Writes every entry whose name contains "mp3" into the current folder (read mode only).
void ExportMp3();

}  // namespace DataFile

// Whether the asset exists, on disk or in the packed file depending on the mode.
bool FileExists(const std::string& name);
