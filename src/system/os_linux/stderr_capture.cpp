/*
 * Points file descriptor 2 at an anonymous in-memory file for as long as a StandardErrorCapture
 * lives. Text reads that file back from its start and can be called any number of times. Release
 * reads it one last time and puts the saved descriptor back.
 */
#include "system/os_linux/stderr_capture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace os {

StandardErrorCapture::StandardErrorCapture() {
    std::fflush(stderr);
    // A file in memory rather than a pipe: a writer never blocks on it, whatever it writes.
    _held = memfd_create("standard error", MFD_CLOEXEC);
    _saved = _held >= 0 ? dup(STDERR_FILENO) : -1;
    // On any failure, both descriptors are closed and set to -1. Text and Release then return
    // empty, and descriptor 2 stays as it was.
    if (_saved < 0 || dup2(_held, STDERR_FILENO) < 0) {
        if (_saved >= 0) close(_saved);
        if (_held >= 0) close(_held);
        _saved = _held = -1;
    }
}

StandardErrorCapture::~StandardErrorCapture() { Release(); }

std::string StandardErrorCapture::Text() const {
    if (_saved < 0) return {};
    std::fflush(stderr);
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    off_t at = 0;
    // pread reads from an explicit offset without moving the shared file offset, so writers on
    // descriptor 2 go on appending at the end.
    while ((count = pread(_held, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<size_t>(count));
        at += count;
    }
    return text;
}

std::string StandardErrorCapture::Release() {
    if (_saved < 0) return {};
    std::string text = Text();
    dup2(_saved, STDERR_FILENO);
    close(_saved);
    _saved = -1;
    close(_held);
    _held = -1;
    return text;
}

}  // namespace os
