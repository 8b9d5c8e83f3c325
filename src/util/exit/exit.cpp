#include "util/exit/exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "system/os_linux/cursor.h"
#include "system/os_linux/message_box.h"
#include "system/os_linux/display_mode.h"
#include "system/os_linux/process_exit.h"
#include "system/os_linux/window.h"
#include "util/log/log.h"

namespace {

std::atomic<bool> g_exiting{false};

// The window the error happened in becomes a plain 640 x 480 window on the desktop's own mode.
void LeaveFullscreen(os::HWND window) {
    os::ChangeDisplaySettings(nullptr, 0);
    os::SetOverlappedWindowStyle(window);
    if (os::ChangeDisplaySettings(nullptr, os::CDS_RESET) != os::DISP_CHANGE_SUCCESSFUL) {
        std::cout << "ExitMsg failed to change display settings" << '\n';
    }
    os::SetWindowPos(window, 0, 0, 640, 480);
    os::ShowWindow(window, os::SW_RESTORE);
    os::SwapBuffers(os::GetDC(window));
}

void ReportAndShow(const std::string& file, int line, const std::string& message) {
    const std::string caption = fmt::format("Error in file {}:{}", file, line);
    const std::string text = fmt::format("Error in file {}:{}:\n{}", file, line, message);
    LogMsg("{}", text);
    while (os::ShowCursor(true) < 0) {
    }
    // The box blocks until the user answers: what was logged must be visible by then.
    std::cout.flush();
    os::MessageBox(nullptr, text, caption, os::MB_OK);
}

}  // namespace

void ExitMsg(const std::string& file, int line, const std::string& message) {
    if (g_exiting.exchange(true) || os::ExitUnderWay()) {
        // Called again, or while the process is already ending (from a destructor or an exit
        // handler): exit() must not run twice, so report the second error and end with the status
        // of the first: that of the exit under way, or 1, that of the fatal exit still showing its box.
        std::cout << GetLogTimestamp() << fmt::format("Error in file {}:{}:\n{}", file, line, message) << '\n';
        std::cout.flush();
        if (os::ExitUnderWay()) os::EndDuringExit();
        std::_Exit(1);
    }
    const os::HWND window = os::GetActiveWindow();
    try {
        LeaveFullscreen(window);
        ReportAndShow(file, line, message);
    } catch (const std::exception& e) {
        std::cerr << "Fatal error during ExitMsg!" << std::endl;
        std::cerr << "Exception: " << e.what() << std::endl;
    }
    os::ExitProcess(1);
}

void Assert(const std::string& file, int line, bool condition) {
    if (!condition) ExitMsg(file, line, "Assert failed");
}

void ShowMessage(const std::string& caption, const std::string& text) {
    os::MessageBox(nullptr, text, caption, os::MB_OK);
}
