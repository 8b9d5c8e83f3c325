/*
 * Entry point: calls WinMain with no instance and an empty command line, then exits the process
 * with its result.
 */
#include "main/win_main.h"
#include "system/os_linux/process_exit.h"

int main() { os::ExitProcess(static_cast<unsigned>(WinMain(nullptr, nullptr, "", 0))); }
