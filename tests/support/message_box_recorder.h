#pragma once

#include <string>
#include <vector>

#include "system/os_linux/message_box.h"

// Installs itself as the message-box handler and keeps every request, answering each with a fixed
// reply. Restores the real box when it goes.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = os::IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<os::MessageBoxRequest>& Boxes() const { return _boxes; }

private:
    std::vector<os::MessageBoxRequest> _boxes;
};

// For death tests, whose only witness is standard error: a handler that writes each box as
// "BOX caption=<caption> text=<text> cursor=<display counter>" to standard error and answers OK,
// and a switch that sends standard output there too.
void ReportMessageBoxesOnStderr();
void RedirectStdoutToStderr();
