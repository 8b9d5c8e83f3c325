#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/os_linux/handles.h"

// How assets are read: loose files, the packed data file, or loose files packed at the end of loading.
enum DataFileMode : int32_t {
    DataFileModePlain = 0,
    DataFileModeRead = 1,
    DataFileModeWrite = 2,
};

// The one record of the run: the production's fixed parameters, the setup dialog's choices and the
// window and OpenGL handles.
struct RunSettings {
    static constexpr size_t kSyncHostSize = 256;

    char sync_host[kSyncHostSize] = "127.0.0.1";
    int32_t width = -1;  // -1: the largest display mode
    int32_t height = -1;
    int32_t fullscreen = 1;
    int32_t samples = 16;
    int32_t vsync = 1;
    int32_t sync_client = 0;
    bool avi_dump = false;
    os::HDC hdc = nullptr;
    os::HGLRC hglrc = nullptr;
    os::HWND hwnd = nullptr;
    os::HINSTANCE hinstance = nullptr;
    os::PAINTSTRUCT paint{};
    int32_t production = 0;
    DataFileMode data_file_mode = DataFileModePlain;
    float volume = 1.0f;
    float beat_offset = 0.0f;
    std::string title;
    std::string loading_image;
    int32_t loading_screen = 0;  // 0 progress bar, 1 ASCII art, 2 circles
    int32_t min_loading_ms = 0;
    std::string music_path;
    float bpm = 75.0f;
    int32_t aspect_x = 21;
    int32_t aspect_y = 9;

    // Stores a host name, cut to the field's size so that it always stays NUL-terminated.
    void SetSyncHost(std::string_view host);
};
