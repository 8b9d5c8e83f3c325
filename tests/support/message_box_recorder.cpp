/*
 * Test doubles for the OS message box: a recorder that captures each request, a reporter that
 * prints boxes to standard error for death tests, and a switch that sends standard output to
 * standard error.
 */
#include "support/message_box_recorder.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "system/os_linux/cursor.h"

MessageBoxRecorder::MessageBoxRecorder(int answer) {
    // The handler captures this, so the recorder must outlive every box raised while it is
    // installed; the destructor clears the handler for that reason.
    os::SetMessageBoxHandler([this, answer](const os::MessageBoxRequest& request) {
        _boxes.push_back(request);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { os::SetMessageBoxHandler(nullptr); }

void ReportMessageBoxesOnStderr() {
    os::SetMessageBoxHandler([](const os::MessageBoxRequest& request) {
        // Hiding and showing once reads the counter without changing it.
        const int cursor = os::ShowCursor(false) + 1;
        os::ShowCursor(true);
        std::cerr << "BOX caption=" << request.caption << " text=" << request.text << " cursor=" << cursor
                  << std::endl;
        return os::IDOK;
    });
}

void RedirectStdoutToStderr() {
    // Flushing first sends text already buffered to the old standard output; after dup2 every
    // write to descriptor 1 lands on standard error.
    std::cout.flush();
    dup2(STDERR_FILENO, STDOUT_FILENO);
}
