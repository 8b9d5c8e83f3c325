#pragma once

#include "system/os_linux/handles.h"

// Brings the whole show up, runs it and takes it down; returns the process exit code.
int WinMain(os::HINSTANCE instance, os::HINSTANCE previous_instance, const char* command_line, int show_command);
