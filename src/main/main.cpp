#include "main/win_main.h"

int main() { return WinMain(nullptr, nullptr, "", 0); }
