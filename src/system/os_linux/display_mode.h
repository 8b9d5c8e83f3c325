#pragma once

#include <cstdint>
#include <functional>

namespace os {

inline constexpr uint32_t DM_BITSPERPEL = 0x00040000;
inline constexpr uint32_t DM_PELSWIDTH = 0x00080000;
inline constexpr uint32_t DM_PELSHEIGHT = 0x00100000;
inline constexpr unsigned CDS_FULLSCREEN = 0x00000004;
inline constexpr unsigned CDS_RESET = 0x40000000;
inline constexpr long DISP_CHANGE_SUCCESSFUL = 0;
inline constexpr long DISP_CHANGE_FAILED = -1;
inline constexpr long DISP_CHANGE_BADMODE = -2;

struct DEVMODE {
    uint32_t dmBitsPerPel = 0;
    uint32_t dmPelsWidth = 0;
    uint32_t dmPelsHeight = 0;
    uint32_t dmFields = 0;
};

// With a mode and CDS_FULLSCREEN: switches to exactly that mode for the next full-screen window
// (DISP_CHANGE_BADMODE when the display has no such mode). With no mode: back to the desktop's own
// mode, the active window leaving full screen.
long ChangeDisplaySettings(const DEVMODE* mode, unsigned flags);

// One display mode of the primary display, by index; false past the last one.
bool EnumDisplaySettings(int index, DEVMODE* mode);

// Where EnumDisplaySettings takes its modes from (tests list their own); an empty source restores
// the display's.
using DisplayModeSource = std::function<bool(int index, DEVMODE* mode)>;
void SetDisplayModeSource(DisplayModeSource source);

}  // namespace os
