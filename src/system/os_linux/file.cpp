/*
 * Wraps POSIX descriptors for reading and writing regular files. InputFile opens and checks the
 * file in its constructor, recording why an open failed, then reads and seeks on that descriptor.
 * OutputFile writes either to the named file itself or to a temporary beside it that Commit
 * renames over the name. Discard, which the destructor also calls, closes the file and removes any
 * uncommitted temporary.
 */
#include "system/os_linux/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace os {

InputFile::InputFile(const std::string& name) {
    // Non-blocking so that a FIFO in the file's place cannot hold the open until a writer comes;
    // only a regular file is kept, and a regular file's reads never block either way.
    _fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (_fd < 0) {
        // The errno is kept and _not_regular stays false, so callers can tell a missing or
        // forbidden file from one of the wrong kind.
        _open_error = errno;
        return;
    }
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Here OpenError stays 0 while IsOpen is false.
        _not_regular = true;
        ::close(_fd);
        _fd = -1;
        return;
    }
    // The length is the size at open; later growth is not seen.
    _length = static_cast<int64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (_fd >= 0) ::close(_fd);
}

int64_t InputFile::Read(char* buffer, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        // Short reads are summed and EINTR retried; at end of file the count read so far is
        // returned. An error after some bytes still gives -1.
        const ssize_t got = ::read(_fd, buffer + done, static_cast<size_t>(count - done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

// True only when the resulting offset equals the one asked for.
bool InputFile::Seek(int64_t offset) { return ::lseek(_fd, static_cast<off_t>(offset), SEEK_SET) == offset; }

// For example, "a\r\nb\r" of length 5 becomes "a\nb\r" of length 4; a CR at the buffer's end
// stays, because no LF follows it within this buffer.
size_t TranslateTextLineEnds(char* data, size_t length) {
    size_t out = 0;
    for (size_t in = 0; in < length; ++in) {
        if (data[in] == '\r' && in + 1 < length && data[in + 1] == '\n') continue;
        data[out++] = data[in];
    }
    return out;
}

OutputFile::OutputFile(int fd, std::string final_name, std::string temp_name)
    : _fd(fd), _final_name(std::move(final_name)), _temp_name(std::move(temp_name)) {}

// The source's descriptor becomes -1, so its destructor cannot close the one moved here.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : _fd(std::exchange(other._fd, -1)),
      _final_name(std::move(other._final_name)),
      _temp_name(std::move(other._temp_name)) {}

OutputFile OutputFile::CreateNoFollow(const std::string& name) {
    // Non-blocking so that a FIFO in its place cannot hang the open; only a regular file is kept.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st {};
    // A failed open leaves fd at -1; no error number is kept.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    // An empty temporary name marks a direct file, which Commit only closes.
    return OutputFile(fd, name, "");
}

OutputFile OutputFile::CreateReplacing(const std::string& name) {
    // For "save.dat" the pattern is "save.dat.XXXXXX"; mkstemp replaces the Xs in place, hence the
    // writable buffer.
    std::string pattern = name + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return OutputFile(-1, name, "");
    // mkstemp makes the file private; the finished file gets the permissions a plain create gives.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return OutputFile(fd, name, temp.data());
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Write(const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(_fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of zero bytes counts as failure rather than retrying without end.
        if (put == 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool OutputFile::Commit() {
    if (_fd < 0) return false;
    bool ok = true;
    // fsync first, so the data is on disk before the new file takes the old one's name; direct
    // files skip it.
    if (!_temp_name.empty() && ::fsync(_fd) != 0) ok = false;
    if (::close(_fd) != 0) ok = false;
    _fd = -1;
    if (_temp_name.empty()) return ok;
    // rename replaces the old file in one step; if anything failed, the temporary is removed and
    // the old file stays.
    if (ok && ::rename(_temp_name.c_str(), _final_name.c_str()) == 0) {
        _temp_name.clear();
        return true;
    }
    ::unlink(_temp_name.c_str());
    _temp_name.clear();
    return false;
}

void OutputFile::Discard() {
    // After Commit the descriptor is -1 and the name empty, so the destructor's call does nothing.
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    if (!_temp_name.empty()) ::unlink(_temp_name.c_str());
    _temp_name.clear();
}

}  // namespace os
