#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace os {

// A file opened for reading. Only regular files open: a directory, a FIFO or a device has no length
// to read, and the open never waits on one. A file of 2 GiB and more is seen with its true 64-bit
// length.
class InputFile {
public:
    explicit InputFile(const std::string& name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    // True when the name was found but is no regular file (a FIFO, a directory, a device).
    bool NotARegularFile() const { return _not_regular; }
    // The system's error number of an open that failed (such as EACCES or ENOENT); 0 otherwise.
    int OpenError() const { return _open_error; }
    int64_t Length() const { return _length; }
    // Reads from the current position until count bytes are in or the file ends; returns the count
    // read, or -1 on a read error.
    int64_t Read(char* buffer, int64_t count);
    bool Seek(int64_t offset);

private:
    int _fd = -1;
    bool _not_regular = false;
    int _open_error = 0;
    int64_t _length = 0;
};

// The C runtime's text-mode read on the platform this system comes from: every CR LF pair becomes
// LF; a lone CR stays. Works in place and returns the new length.
size_t TranslateTextLineEnds(char* data, size_t length);

// A file opened for writing.
class OutputFile {
public:
    // Creates or truncates name; a symbolic link, FIFO or device in its place makes the open fail.
    static OutputFile CreateNoFollow(const std::string& name);
    // Writes a new file beside name that takes its place only on Commit, so a failed write never
    // damages the file that was there before.
    static OutputFile CreateReplacing(const std::string& name);

    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    // Writes all size bytes; false when fewer went out.
    bool Write(const char* data, size_t size);
    // Closes the file and, for a replacing file, puts it in place; false when either fails.
    bool Commit();
    // Closes the file and, for a replacing file, removes it, leaving the old file as it was.
    void Discard();

private:
    OutputFile(int fd, std::string final_name, std::string temp_name);

    int _fd = -1;
    std::string _final_name;
    std::string _temp_name;
};

}  // namespace os
