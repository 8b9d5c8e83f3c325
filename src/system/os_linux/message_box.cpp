#include "system/os_linux/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

namespace os {
namespace {

MessageBoxHandler g_handler;

int ShowSdlMessageBox(const MessageBoxRequest& request) {
    const bool ok_cancel = (request.type & 0xF) == MB_OKCANCEL;
    SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    if (!ok_cancel) buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    SDL_MessageBoxData data{};
    data.flags = (request.type & MB_ICONQUESTION) ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    data.title = request.caption.c_str();
    data.message = request.text.c_str();
    data.numbuttons = ok_cancel ? 2 : 1;
    data.buttons = buttons;

    int answer = IDCANCEL;
    if (SDL_ShowMessageBox(&data, &answer) != 0) {
        // No display to show it on: the text still reaches the user, and the run goes on as if the
        // box had been confirmed.
        std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    }
    // Closing the box without a button counts as Cancel, as in a Win32 box.
    return answer < 0 ? IDCANCEL : answer;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, unsigned type) {
    const MessageBoxRequest request{owner, text, caption, type};
    return g_handler ? g_handler(request) : ShowSdlMessageBox(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

}  // namespace os
