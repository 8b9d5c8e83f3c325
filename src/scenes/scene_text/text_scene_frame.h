#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "scenes/scene_text/text_scene_lines.h"
#include "scenes/scene_track_defaults.h"

// How a text scene colours its two lines.
enum class TextColourModel {
    // "textColR", "textColG", "textColB" for line 1; the same names ending in 2 for line 2.
    PerLineRgb,
    // "textColH", "textColS", "textColL": one colour for both lines.
    SharedHsl,
};

// What tells the text scenes apart: the font, the tracks they register (in order, with their
// defaults), the pair of lines a "textScene" value picks, and the colour model.
struct TextSceneLook {
    const char* font_file;
    std::span<const TrackDefault> tracks;
    TextLines (*lines)(float text_scene);
    TextColourModel colours;
};

// Line 1 in magenta, line 2 in white, both from the middle of the area, until the tracks say else.
inline constexpr std::array<TrackDefault, 15> kRgbTextTracks{{
    {"textScene", 0.0f},
    {"textFade", 1.0f},
    {"textFade2", 1.0f},
    {"textY", 0.5f},
    {"textX", 0.5f},
    {"textY2", 0.5f},
    {"textX2", 0.5f},
    {"textSize", 64.0f},
    {"textScaleX", 1.0f},
    {"textColR", 1.0f},
    {"textColG", 0.0f},
    {"textColB", 1.0f},
    {"textColR2", 1.0f},
    {"textColG2", 1.0f},
    {"textColB2", 1.0f},
}};

// White captions in the lower right, line 2 under line 1.
inline constexpr std::array<TrackDefault, 12> kHslTextTracks{{
    {"textScene", 0.0f},
    {"textFade", 1.0f},
    {"textFade2", 1.0f},
    {"textY", 0.12f},
    {"textX", 0.6f},
    {"textY2", 0.02f},
    {"textX2", 0.6f},
    {"textSize", 64.0f},
    {"textScaleX", 1.0f},
    {"textColH", 1.0f},
    {"textColS", 1.0f},
    {"textColL", 1.0f},
}};

// One line: where its baseline starts (fractions of the text area) and its colour, faded.
struct TextPrint {
    const char* line;
    float x;
    float y;
    glm::vec4 colour;
};

// Everything one frame of a text scene prints.
struct TextFrame {
    // The face size in pixels at a width of 1280, truncated toward zero; 0 for sizes below 1.
    int32_t face_size;
    float scale_x;
    std::array<TextPrint, 2> prints;
};

// The frame's settings, each read once through track (name to value). A fade f multiplies the
// line's colour and is its alpha: (f r, f g, f b, f).
TextFrame read_text_frame(const TextSceneLook& look, const std::function<float(const std::string&)>& track);
