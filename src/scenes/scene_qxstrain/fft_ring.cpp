/*
 * Holds the per-frame maths of the spectrogram act: its track defaults, the bin ranges of
 * logarithmic bands, a band's value from its summed bins, the number of boxes a value stacks, each
 * box's colour and each box's matrix. The act calls fft_band_ends once per frame, then for each
 * row and band the value, stack-height, colour and transform functions in turn. None of them keeps
 * state.
 */
#include "scenes/scene_qxstrain/fft_ring.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

#include "scenes/scene_qxstrain/fft_snapshots.h"
#include "util/camera/hsl_to_rgb.h"

namespace qxstrain {

namespace {

constexpr std::array<TrackDefault, 24> kFftRingTracks{{
    {"fftrEnable", 0.0f},       {"fftrMultiplier", 4.0f},  {"fftrCeiling", 8.0f},     {"fftrScale", 0.01f},
    {"fftrBands", 16.0f},       {"fftrRows", 64.0f},       {"fftrSpacing", 2.05f},    {"fftrVoxelize", 1.0f},
    {"fftrFallOff", 2.0f},      {"fftrSensitivity", 50.0f}, {"fftrBoxScale", 0.1f},   {"fftrBoxEmission", 0.4f},
    {"fftrZoffset", 80.0f},     {"fftrMoving", 1.0f},      {"fftrBaseLight", 0.0f},   {"fftrLowHue", 225.0f},
    {"fftrLowSat", 100.0f},     {"fftrLowLight", 16.0f},   {"fftrHighHue", 180.0f},   {"fftrHighSat", 36.0f},
    {"fftrHighLight", 100.0f},  {"fftrColorRange", 7.0f},  {"fftrMetallic", 0.1f},    {"fftrRoughness", 0.5f},
}};

// The bin count as a signed int to match the band-end arithmetic.
constexpr int32_t kBins = static_cast<int32_t>(kFftBins);

}  // namespace

std::span<const TrackDefault> fft_ring_tracks() { return kFftRingTracks; }

std::vector<int32_t> fft_band_ends(int32_t bands) {
    std::vector<int32_t> ends;
    // For 16 bands k is 1/15, and the edges are 2^(10 j / 15): 1, 1.59, 2.52 and so on up to 1024.
    // With zero bands the loop below never runs and the list is empty.
    const double k = 1.0 / (bands - 1);
    int32_t prev = 0;
    for (int32_t j = 0; j < bands; ++j) {
        // One band makes the exponent 0 x infinity: it holds the minimum of one bin.
        const double edge = std::pow(2.0, j * k * 10.0);
        // NaN becomes 0, and edges above 1024 are capped.
        const int32_t end = std::isnan(edge) ? 0 : static_cast<int32_t>(std::min(edge, static_cast<double>(kBins)));
        // Each band takes at least one bin past the previous end, so low bands whose edges grow by
        // less than one still get a bin. For 16 bands the ends start 1, 2, 3, 4, 6. Once 1024 is
        // reached, any later band ends there too and holds no bins.
        prev = std::min(std::max(prev + 1, end), kBins);
        ends.push_back(prev);
    }
    return ends;
}

float fft_band_value(float sum, int32_t n, float scale, float gain, float row_factor, float ceiling) {
    // Dividing by n·scale + 1 damps wide bands, and the +1 keeps n = 0 from dividing by zero. Sum
    // 8, n 4 and scale 0.01 give 8 / 1.04 ≈ 7.69 before gain and row_factor.
    return std::min(sum / (static_cast<float>(n) * scale + 1.0f) * gain * row_factor, ceiling);
}

int32_t fft_stack_height(float value, float spacing, float sensitivity) {
    // The extra height is sensitivity percent of one spacing; the floor of half a spacing makes
    // one box when spacing is positive.
    float q = std::max(sensitivity * spacing * 0.01f + value, spacing * 0.5f);
    // Written as !(q > 0) so that NaN also gives no boxes.
    if (!(q > 0.0f)) return 0;
    // A spacing that is not positive would never shrink q, so the counting loop is skipped.
    if (spacing <= 0.0f) return 1;
    int32_t boxes = 0;
    // Counts the spacings q reaches, rounding up: q 4.1 with spacing 2 gives 3 boxes.
    for (; q > 0.0f; q -= spacing) ++boxes;
    return boxes;
}

glm::vec3 fft_box_colour(int32_t s, const FftColours& colours) {
    if (s == 0) return hsl_to_rgb(glm::vec3(colours.low.x, colours.low.y, colours.base_lightness));
    // Box 1 is the pure low colour, and box range + 1 and above the pure high colour: with range
    // 7, box 4 is 3/7 of the way.
    const float u =
        colours.range > 0.0f ? std::clamp(static_cast<float>(s - 1) / colours.range, 0.0f, 1.0f) : 1.0f;
    // A linear blend of the three HSL values; the hue moves numerically between the two hue
    // values.
    return hsl_to_rgb(glm::vec3(u * colours.high.x + (1.0f - u) * colours.low.x,
                                (1.0f - u) * colours.low.y + u * colours.high.y,
                                u * colours.high.z + (1.0f - u) * colours.low.z));
}

glm::mat4 fft_box_transform(float box, float x, float y, float z) {
    // Scale comes before translate, so x, y and z are in box units and get multiplied by box in
    // world space.
    return glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(box)), glm::vec3(x, y, z));
}

}  // namespace qxstrain
