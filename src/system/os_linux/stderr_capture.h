#pragma once

#include <string>

namespace os {

// Holds what the process writes on standard error (file descriptor 2) from construction until
// Release, which puts the real standard error back. For a library call that reports on standard
// error instead of to its caller: the text becomes the caller's to word. Meant for a single-threaded
// moment: another thread's writes meanwhile are held too.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // What was written so far; the capture goes on.
    std::string Text() const;
    // Ends the capture and returns what was written; empty when nothing was, or when standard
    // error could not be taken over (then everything went to it as usual).
    std::string Release();

private:
    int _saved = -1;
    int _held = -1;
};

}  // namespace os
