#pragma once

#include <array>
#include <cstdint>

#include "scenes/input_state.h"
#include "util/letterbox/letterbox.h"

// The scene manager: owns the running production, keeps the picture letterboxed to the
// production's aspect ratio, holds the loading screen until the music starts, and draws the frames.
class Scenes {
public:
    Scenes();
    ~Scenes();
    Scenes(const Scenes&) = delete;
    Scenes& operator=(const Scenes&) = delete;

    void Reshape(int width, int height);
    void WaitAndStartMusic();
    void DrawFrame();

    int RenderWidth() const { return _render.width; }
    int RenderHeight() const { return _render.height; }
    uint32_t FrameCounter() const { return _frame_counter; }

private:
    std::array<bool, 512> _keys{};
    InputState _input{};
    float _aspect = 1.0f;
    int _window_width = 0;
    int _window_height = 0;
    // The picture area in the window, kept by Reshape.
    Letterbox _render{0, 0, 0, 0};
    uint32_t _frame_counter = 0;
};
