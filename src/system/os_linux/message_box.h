#pragma once

#include <functional>
#include <string>

#include "system/os_linux/handles.h"

namespace os {

// Box styles and answers, with the values callers compare against.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    unsigned type = MB_OK;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows a modal box and returns the answer (IDOK or IDCANCEL). Its close box, its destruction from
// outside and Ctrl+C, SIGTERM or a hang-up (left pending for the run to take up) answer IDCANCEL.
// Goes through the installed handler.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned type);

// Replaces the handler (tests install a recorder); an empty handler restores the real box.
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace os
