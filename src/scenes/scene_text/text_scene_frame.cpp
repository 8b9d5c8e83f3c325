/*
 * Turns a text scene's sync values into one frame's settings: the pair of lines picked by
 * textScene, each line's place and faded colour under the look's colour model, the face size
 * fitted into an int32, and the horizontal stretch.
 */
#include "scenes/scene_text/text_scene_frame.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "util/camera/hsl_to_rgb.h"

namespace {

// The largest float below 2^31: larger sizes would not fit the face size's integer.
constexpr float kLargestFaceSize = 2147483520.0f;

// The colour is premultiplied by the fade, so fade 0.5 on (1, 0, 1) gives (0.5, 0, 0.5, 0.5).
glm::vec4 faded(const glm::vec3& rgb, float fade) { return {rgb * fade, fade}; }

int32_t face_size(float size) {
    // NaN fails the comparison too.
    if (!(size >= 1.0f)) return 0;
    // Clamping before the cast keeps the conversion defined: 3e9 becomes 2147483520, and 64.9
    // truncates to 64.
    return static_cast<int32_t>(std::min(size, kLargestFaceSize));
}

}  // namespace

TextFrame read_text_frame(const TextSceneLook& look, const std::function<float(const std::string&)>& track) {
    const TextLines lines = look.lines(track("textScene"));
    glm::vec3 rgb1(0.0f);
    glm::vec3 rgb2(0.0f);
    switch (look.colours) {
        case TextColourModel::PerLineRgb:
            rgb1 = {track("textColR"), track("textColG"), track("textColB")};
            rgb2 = {track("textColR2"), track("textColG2"), track("textColB2")};
            break;
        case TextColourModel::SharedHsl:
            rgb1 = hsl_to_rgb({track("textColH"), track("textColS"), track("textColL")});
            rgb2 = rgb1;
            break;
    }
    return TextFrame{face_size(track("textSize")),
                     track("textScaleX"),
                     {{{lines.line1, track("textX"), track("textY"), faded(rgb1, track("textFade"))},
                       {lines.line2, track("textX2"), track("textY2"), faded(rgb2, track("textFade2"))}}}};
}
