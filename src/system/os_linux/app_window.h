#pragma once

#include "system/os_linux/messages.h"

class Scenes;

// The show's one window with its OpenGL context; the handles go into the run settings.
void CreateAppWindow();

os::LRESULT WindowProc(os::HWND window, unsigned message, os::WPARAM wParam, os::LPARAM lParam);

// Draws a frame, then empties the message queue, until a quit message arrives.
void RunMainLoop(Scenes& scenes);
