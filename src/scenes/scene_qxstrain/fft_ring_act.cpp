/*
 * Implements the QXSTrain spectrogram act: at init it loads the flat cube and registers the act's
 * tracks, and each frame it rebuilds the cube node's instance list from the music's spectrum. Rows
 * step back from the current sixteenth of a beat. Each row is read from the snapshot table taken
 * at load time, except the newest, which comes live from the music. Every instance pushed gets a
 * base and an emission colour pushed in the same order, so the three per-instance lists stay the
 * same length.
 */
#include <algorithm>
#include <cmath>

#include <glm/vec4.hpp>

#include "objects3d/material.h"
#include "objects3d/scene_node.h"
#include "scenes/scene_qxstrain/fft_ring.h"
#include "scenes/scene_qxstrain/scene_qxstrain.h"
#include "scenes/scene_qxstrain/stage.h"
#include "util/music/music.h"

void QXSTrain::InitFftRing() {
    _objects3d.Load(kCubeFile, false);
    register_tracks(*_music, qxstrain::fft_ring_tracks());
}

void QXSTrain::DrawFftRing() {
    const std::shared_ptr<SceneNode>& node = _objects3d.GetNode("cube_flat-Cube");
    const bool on = _music->GetSyncValue("fftrEnable") > 0.5f;
    qxstrain::show_node(*node, on);
    if (!on) return;

    Music& music = *_music;
    // Counts round to nearest by adding 0.5 and truncating: 15.6 becomes 16.
    const auto bands = static_cast<int32_t>(music.GetSyncValue("fftrBands") + 0.5f);
    const auto rows = static_cast<int32_t>(music.GetSyncValue("fftrRows") + 0.5f);
    const float spacing = music.GetSyncValue("fftrSpacing");
    const float falloff = music.GetSyncValue("fftrFallOff");
    const float scale = music.GetSyncValue("fftrScale");
    const float gain = music.GetSyncValue("fftrMultiplier");
    const float ceiling = music.GetSyncValue("fftrCeiling");
    const float sensitivity = music.GetSyncValue("fftrSensitivity");
    const bool voxel = music.GetSyncValue("fftrVoxelize") > 0.5f;
    const float box = music.GetSyncValue("fftrBoxScale");
    const float emission = music.GetSyncValue("fftrBoxEmission");
    const float zoffset = music.GetSyncValue("fftrZoffset");
    const bool moving = music.GetSyncBool("fftrMoving");
    // Hues in degrees are scaled by 1/360, and saturation and lightness percents by 1/100, to give
    // the 0-to-1 HSL that fft_box_colour expects.
    const qxstrain::FftColours colours{
        {music.GetSyncValue("fftrLowHue") * 0.0027777778f, music.GetSyncValue("fftrLowSat") * 0.01f,
         music.GetSyncValue("fftrLowLight") * 0.01f},
        {music.GetSyncValue("fftrHighHue") * 0.0027777778f, music.GetSyncValue("fftrHighSat") * 0.01f,
         music.GetSyncValue("fftrHighLight") * 0.01f},
        music.GetSyncValue("fftrBaseLight") * 0.01f,
        music.GetSyncValue("fftrColorRange")};

    Material& material = *_objects3d.GetNodeMaterial(node);
    std::vector<glm::mat4>& instances = node->transforms;
    // Clearing first means a frame that returns early draws no boxes rather than last frame's.
    instances.clear();
    material.instance_base_colors.clear();
    material.instance_emission_colors.clear();
    material.metallic = music.GetSyncValue("fftrMetallic");
    material.roughness = music.GetSyncValue("fftrRoughness");

    const double beat = music.GetBeat();
    // The current row is the current sixteenth of a beat, matching the table's spacing: beat 2.5
    // gives row 40.
    const auto cur = static_cast<int32_t>(beat * 16.0);
    // At most rows rows back, never before row 0. At beat 0 cur is 0, and the early return leaves
    // the node empty.
    const int32_t first = std::max(cur - rows, 0);
    if (cur <= first) return;

    const std::vector<int32_t> ends = qxstrain::fft_band_ends(bands);
    qxstrain::FftSnapshot row{};
    // r = 0 is the newest row and r grows into the past.
    for (int32_t r = 0; r < cur - first; ++r) {
        const auto index = static_cast<size_t>(cur - r);
        // Past the table (the silent clock has none) the rows are quiet.
        if (index < _fft_snapshots.size()) {
            row = _fft_snapshots[index];
        } else {
            row.fill(0.0f);
        }
        // Only the newest row is replaced by a live spectrum at the exact beat.
        if (r == 0 && !music.IsSilentClock()) music.GetFFT(row.data(), beat);

        // Each row back is scaled by (1 - falloff percent)^r, times 10: falloff 2 gives 10, 9.8,
        // 9.604 and so on.
        const float row_factor = std::pow(1.0f - falloff * 0.01f, static_cast<float>(r)) * 10.0f;
        // Moving rows are placed by their own row number, so they scroll as the beat advances;
        // otherwise they sit at fixed slots behind the newest.
        const float row_z = static_cast<float>(moving ? cur - r : -r) * spacing - zoffset;
        // Bands take consecutive bin ranges [prev, end), starting at bin 0.
        int32_t prev = 0;
        for (int32_t j = 0; j < bands; ++j) {
            const int32_t end = ends[static_cast<size_t>(j)];
            float sum = 0.0f;
            for (int32_t b = prev; b < end; ++b) sum += row[static_cast<size_t>(b)];
            const float value = qxstrain::fft_band_value(sum, end - prev, scale, gain, row_factor, ceiling);
            prev = end;
            // Bands are centred on x = 0 and spaced like the rows.
            const float x = (static_cast<float>(j) - static_cast<float>(bands) * 0.5f + 0.5f) * spacing;
            // Without voxels each band is a single box raised to its value, in a fixed colour.
            if (!voxel) {
                instances.push_back(qxstrain::fft_box_transform(box, x, value, row_z));
                material.instance_base_colors.emplace_back(0.0f, 1.0f, 1.0f, 1.0f);
                material.instance_emission_colors.emplace_back(0.0f, 1.0f, 1.0f);
                continue;
            }
            const int32_t height = qxstrain::fft_stack_height(value, spacing, sensitivity);
            for (int32_t s = 0; s < height; ++s) {
                // Boxes stack by whole spacings from y = 0.
                instances.push_back(qxstrain::fft_box_transform(box, x, static_cast<float>(s) * spacing, row_z));
                const glm::vec3 colour = qxstrain::fft_box_colour(s, colours);
                material.instance_base_colors.emplace_back(colour, 1.0f);
                material.instance_emission_colors.push_back(colour * emission);
            }
        }
    }
}
