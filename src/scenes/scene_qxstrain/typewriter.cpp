#include "scenes/scene_qxstrain/typewriter.h"

#include <algorithm>
#include <array>

namespace qxstrain {

namespace {

constexpr std::array<TrackDefault, 11> kTextTracks{{
    {"textX", 0.0f},
    {"textY", 0.0f},
    {"textDistY", 0.1f},
    {"textScaleX", 1.0f},
    {"textSize", 20.0f},
    {"textStart", 0.0f},
    {"textProg", 0.0f},
    {"textLaserOn", 0.0f},
    {"textLaserAlpha", 1.0f},
    {"textLaserStepSize", 1.0f},
    {"textLaserIterations", 100.0f},
}};

}  // namespace

std::span<const TrackDefault> text_tracks() { return kTextTracks; }

std::vector<std::string> greeting_names() {
    // Only letters the digital face draws without diagonal strokes: its K, M, N, R, V, W, X, Y and Z
    // read as one another on the monitor.
    return {"Oddspool",    "Cobbleduct",  "Hedgepoult",   "Quibblefish",   "Gloopsight",
            "Bastelhof",   "Plasticlub",  "Hobbleshop",   "Doodlescape",   "Scuttlepod",
            "Teacup Loop", "Puddlehaus",  "Globetoad",    "Fable Hat",     "Lotus Bleep",
            "Tuba Solo",   "Gadabout 4",  "Gaspipe Club", "Tapioca Sheds", "Dust Fjell"};
}

std::vector<TypedLine> typed_lines(const std::vector<std::string>& greetings, int32_t start, int32_t progress) {
    std::vector<TypedLine> lines;
    int64_t left = progress;
    for (int64_t i = start; left > 0 && i >= 0 && i < static_cast<int64_t>(greetings.size()); ++i) {
        const std::string& line = greetings[static_cast<size_t>(i)];
        lines.push_back({static_cast<size_t>(i), std::min(line.size(), static_cast<size_t>(left))});
        // A line uses up its whole length, typed or not.
        left -= static_cast<int64_t>(line.size());
    }
    return lines;
}

float laser_iterations(float track) { return static_cast<float>(static_cast<uint32_t>(static_cast<int64_t>(track))); }

}  // namespace qxstrain
