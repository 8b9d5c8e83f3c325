/*
 * Checks how the glow shapes are laid out on their rings. Settings are read from the track list
 * through a lookup that applies a test's changes over the track defaults. append_glowshapes turns
 * those settings into flat position and colour floats, and Build cuts them back into one vec3 and
 * one vec4 per vertex. Each element's block is its frame followed by its tube, so a frame starts
 * at (ring · kElementsPerRing + element) · kElementVertices and its tube starts kFrameVertices
 * later. Frames are compared with a double-precision placement of the flat frame, tubes with
 * append_tube run alone, and colours with the two ramp colours by height within each piece.
 */
#include "scenes/scene_lwglowshapes/glow_shape_rings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_lwglowshapes/glow_shape_pieces.h"
#include "scenes/scene_lwglowshapes/glow_shape_tracks.h"
#include "util/camera/hsl_to_rgb.h"

namespace {

using namespace glowshapes;

// Every element adds its frame's vertices and then its tube's, and this is the stride from one
// element to the next.
constexpr size_t kElementVertices = kFrameVertices + kTubeVertices;

// Each name is looked up first in the test's changes and then in the track list's defaults. A name
// found in neither records a failure and reads as 0, so a setting read from an unlisted track
// cannot pass unnoticed.
GlowShapesSettings Defaults(const std::map<std::string, float>& changes = {}) {
    return read_glowshapes_settings([&](const std::string& name) {
        if (const auto found = changes.find(name); found != changes.end()) return found->second;
        for (const TrackDefault& track : glowshapes_tracks()) {
            if (name == track.name) return track.value;
        }
        ADD_FAILURE() << "unknown track " << name;
        return 0.0f;
    });
}

struct Picture {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec4> colours;
};

// The float lists are cut into whole vertices, three position floats or four colour channels at a
// time. The modulo checks catch a trailing partial vertex, which the loops would otherwise drop
// without a sign.
Picture Build(const GlowShapesSettings& settings) {
    std::vector<float> positions;
    std::vector<float> colours;
    append_glowshapes(positions, colours, settings);
    Picture picture;
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        picture.positions.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
    }
    for (size_t i = 0; i + 3 < colours.size(); i += 4) {
        picture.colours.emplace_back(colours[i], colours[i + 1], colours[i + 2], colours[i + 3]);
    }
    EXPECT_EQ(positions.size() % 3, 0u);
    EXPECT_EQ(colours.size() % 4, 0u);
    return picture;
}

// Where a point (x, y) of a frame lands: spun by phase half turns, pushed out along x by the
// radius, turned by the angle about y (x towards -z) and lifted to the height.
glm::dvec3 Expected(double height, double radius, double angle_degrees, double phase, glm::vec2 local) {
    // The spin is phase · pi, so phase 1 is half a turn and (x, y) becomes (-x, -y). Example:
    // angle 90, radius 4, height 0 and local (0, 0) give (4 · cos 90°, 0, -4 · sin 90°) = (0, 0,
    // -4), which is the centre the half-turn test uses.
    const double spin = phase * std::numbers::pi;
    const double x = local.x * std::cos(spin) - local.y * std::sin(spin);
    const double y = local.x * std::sin(spin) + local.y * std::cos(spin);
    const double a = angle_degrees * std::numbers::pi / 180.0;
    return {(radius + x) * std::cos(a), height + y, -(radius + x) * std::sin(a)};
}

// This is the frame at the identity transform, with z dropped; Expected places each vertex from
// its x and y alone.
std::vector<glm::vec2> LocalFrame(float size, float border) {
    std::vector<float> positions;
    append_frame(positions, glm::mat4(1.0f), size, border);
    std::vector<glm::vec2> corners;
    for (size_t i = 0; i < positions.size(); i += 3) corners.emplace_back(positions[i], positions[i + 1]);
    return corners;
}

// Element e of the ring stands at 45 · e degrees, and each of its frame vertices must lie within
// 2e-5 of the double-precision placement, which leaves room for float arithmetic. The ring index
// is zero-based, but messages print it one-based.
void ExpectRingFrames(const Picture& picture, size_t ring, double height, double radius, double phase,
                      const std::vector<glm::vec2>& local) {
    for (size_t element = 0; element < kElementsPerRing; ++element) {
        const size_t first = (ring * kElementsPerRing + element) * kElementVertices;
        for (size_t v = 0; v < kFrameVertices; ++v) {
            const glm::dvec3 expected = Expected(height, radius, 45.0 * static_cast<double>(element), phase, local[v]);
            const glm::vec3& got = picture.positions.at(first + v);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(got[axis], expected[axis], 2e-5) << "ring " << ring + 1 << " element " << element
                                                              << " vertex " << v << " axis " << axis;
            }
        }
    }
}

// Each track gets a distinct value 1, 2, 3 and so on in list order, so every field shows which
// track fed it. A swapped or skipped track then shows up as a wrong number, and the expectations
// also pin the list order, with colour one's three hsl values and its alpha first.
TEST(GlowShapeRingsTest, EachTrackReachesItsOwnSetting) {
    std::map<std::string, float> values;
    float next = 1.0f;
    for (const TrackDefault& track : glowshapes_tracks()) values[track.name] = next++;
    const GlowShapesSettings s = Defaults(values);
    EXPECT_EQ(s.colour1_hsl, glm::vec3(1, 2, 3));
    EXPECT_EQ(s.colour1_alpha, 4);
    EXPECT_EQ(s.colour2_hsl, glm::vec3(5, 6, 7));
    EXPECT_EQ(s.colour2_alpha, 8);
    EXPECT_EQ(s.rot, 9);
    EXPECT_EQ(s.rot_mods, (std::array<float, 3>{10, 11, 12}));
    EXPECT_EQ(s.prot_length, 13);
    EXPECT_EQ(s.radius1, 14);
    EXPECT_EQ(s.radius2, 15);
    EXPECT_EQ(s.offset1, 16);
    EXPECT_EQ(s.offset2, 17);
    EXPECT_EQ(s.offset3, 18);
    EXPECT_EQ(s.size, 19);
    EXPECT_EQ(s.border, 20);
}

// Ring 1 sits at height 0 with radius 4, and the other three sit at heights 3, -3 and 0 with
// radius 2. The phase only has to be near 0, not exactly 0.
TEST(GlowShapeRingsTest, TheDefaultsStandEveryFrameUnturnedOnItsRing) {
    const std::array<GlowShapesRing, kRings> rings = glowshapes_rings(Defaults());
    const GlowShapesRing expected[kRings] = {{0.0f, 4.0f, 0.0f}, {3.0f, 2.0f, 0.0f}, {-3.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
    for (size_t i = 0; i < kRings; ++i) {
        EXPECT_EQ(rings[i].height, expected[i].height) << i;
        EXPECT_EQ(rings[i].radius, expected[i].radius) << i;
        EXPECT_NEAR(rings[i].phase, 0.0f, 1e-7f) << i;
    }
    const Picture picture = Build(Defaults());
    // The expected positions use size 2 and border 0.2, so they match only if the default tracks
    // give that frame.
    const std::vector<glm::vec2> local = LocalFrame(2.0f, 0.2f);
    for (size_t ring = 0; ring < kRings; ++ring) {
        ExpectRingFrames(picture, ring, expected[ring].height, expected[ring].radius, 0.0, local);
    }
}

TEST(GlowShapeRingsTest, EachRingSwingsAtItsOwnRateWithItsOwnOffset) {
    struct Case {
        const char* what;
        std::map<std::string, float> tracks;
        std::array<float, 4> phases;
    };
    // The expected phases fit (1 - cos(2 pi · t / P)) / 2, where t is rot plus the ring's offset
    // (ring 1 takes none) and P is 8, 12, 14 and 30 for rings 1 to 4. Example: rot 3 on ring 1
    // gives (1 - cos 135°) / 2 = 0.8535534. On ring 2, rot 3 plus offset 9 makes t 12, a whole
    // period, so the phase is 0. Rot -4 matches rot 4 because the cosine is even.
    const Case cases[] = {
        {"rot 4: ring 1 half a turn", {{"lwgsRot", 4.0f}}, {1.0f, 0.75f, 0.6112605f, 0.1654347f}},
        {"rot 8: ring 1 back at rest", {{"lwgsRot", 8.0f}}, {0.0f, 0.75f, 0.9504844f, 0.5522643f}},
        {"rot 2", {{"lwgsRot", 2.0f}}, {0.5f, 0.25f, 0.1882551f, 0.0432273f}},
        {"ring 2 rests every 12", {{"lwgsRotMod1", 6.0f}}, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"ring 3 every 14", {{"lwgsRotMod2", 7.0f}}, {0.0f, 0.0f, 1.0f, 0.0f}},
        {"ring 4 every 30", {{"lwgsRotMod3", 15.0f}}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"offsets add to rot", {{"lwgsRot", 3.0f}, {"lwgsRotMod1", 9.0f}, {"lwgsRotMod2", 11.0f}, {"lwgsRotMod3", 27.0f}},
         {0.8535534f, 0.0f, 0.0f, 0.0f}},
        {"negative", {{"lwgsRot", -4.0f}}, {1.0f, 0.75f, 0.6112605f, 0.1654347f}},
    };
    for (const Case& c : cases) {
        const std::array<GlowShapesRing, kRings> rings = glowshapes_rings(Defaults(c.tracks));
        for (size_t i = 0; i < kRings; ++i) EXPECT_NEAR(rings[i].phase, c.phases[i], 2e-6f) << c.what << " ring " << i + 1;
    }
}

// Rot 4 puts ring 1 at phase 1 and rot 8 brings it back to 0, so its frames must match the
// placement at those phases.
TEST(GlowShapeRingsTest, RotFourTurnsRingOnesFramesByHalfATurnAndEightBringsThemBack) {
    const std::vector<glm::vec2> local = LocalFrame(2.0f, 0.2f);
    ExpectRingFrames(Build(Defaults({{"lwgsRot", 4.0f}})), 0, 0.0, 4.0, 1.0, local);
    ExpectRingFrames(Build(Defaults({{"lwgsRot", 8.0f}})), 0, 0.0, 4.0, 0.0, local);
    // Half a turn is the frame turned inside out about its centre.
    const Picture turned = Build(Defaults({{"lwgsRot", 4.0f}}));
    const Picture rest = Build(Defaults());
    // Element 2 of ring 1 stands at 90 degrees, where radius 4 puts the frame's centre at (0, 0,
    // -4) and the whole frame in the plane x = 0. A half turn about that centre negates each
    // vertex's y and z offsets.
    const glm::vec3 centre(0.0f, 0.0f, -4.0f);
    const size_t element = 2;  // at 90 degrees, facing +x
    for (size_t v = 0; v < kFrameVertices; ++v) {
        const glm::vec3 a = turned.positions[element * kElementVertices + v] - centre;
        const glm::vec3 b = rest.positions[element * kElementVertices + v] - centre;
        EXPECT_NEAR(a.y, -b.y, 1e-5f) << v;
        EXPECT_NEAR(a.z, -b.z, 1e-5f) << v;
        EXPECT_NEAR(a.x, 0.0f, 1e-5f) << v;
    }
}

// The tube comes out exactly as append_tube makes it alone, in untransformed space, whatever its
// element's ring, angle or phase. The cases include no length, a negative length and a border as
// wide as the half side.
TEST(GlowShapeRingsTest, EveryFrameHasItsTubeAtTheCentreWhereverTheFrameIs) {
    struct Case {
        float length;
        float size;
        float border;
        float rot;
    };
    for (const Case c : {Case{0.0f, 2.0f, 0.2f, 0.0f}, Case{2.5f, 1.0f, 0.3f, 1.7f}, Case{-1.0f, 3.0f, 3.0f, 5.0f}}) {
        const Picture picture = Build(Defaults(
            {{"lwgsProtLength", c.length}, {"lwgsSize", c.size}, {"lwgsBorder", c.border}, {"lwgsRot", c.rot}}));
        ASSERT_EQ(picture.positions.size(), kRings * kElementsPerRing * kElementVertices);
        // There must be one colour per vertex; Build has already checked that both lists split
        // into whole vertices.
        ASSERT_EQ(picture.colours.size(), picture.positions.size());
        std::vector<float> alone;
        append_tube(alone, c.size, c.border, c.length);
        for (size_t element = 0; element < kRings * kElementsPerRing; ++element) {
            for (size_t v = 0; v < kTubeVertices; ++v) {
                const glm::vec3& got = picture.positions[element * kElementVertices + kFrameVertices + v];
                EXPECT_EQ(got, glm::vec3(alone[v * 3], alone[v * 3 + 1], alone[v * 3 + 2])) << element << " " << v;
                if (c.length == 0.0f) {
                    EXPECT_EQ(got.z, 0.0f);
                }
                EXPECT_LE(std::abs(got.x), c.size);
                EXPECT_LE(std::abs(got.y), c.size);
            }
        }
    }
}

TEST(GlowShapeRingsTest, EveryPieceShadesFromColourTwoAtItsBottomToColourOneAtItsTop) {
    const std::map<std::string, float> tracks = {{"lwgsCol1H", 0.0f}, {"lwgsCol1S", 1.0f}, {"lwgsCol1L", 0.5f},
                                                 {"lwgsCol1A", 0.9f}, {"lwgsCol2H", 0.6666667f}, {"lwgsCol2S", 1.0f},
                                                 {"lwgsCol2L", 0.25f}, {"lwgsCol2A", 0.2f}, {"lwgsRot", 1.3f},
                                                 {"lwgsProtLength", 1.5f}};
    const glm::vec4 top(hsl_to_rgb({0.0f, 1.0f, 0.5f}), 0.9f);
    const glm::vec4 bottom(hsl_to_rgb({0.6666667f, 1.0f, 0.25f}), 0.2f);
    // If the two colours were equal, the ramp checks below would pass whatever mix the code used.
    ASSERT_NE(top, bottom);
    const Picture picture = Build(Defaults(tracks));
    // Pieces alternate frame and tube. A start on an element boundary is a frame, any other start
    // is the tube that follows it, and each piece is checked as a ramp of its own.
    for (size_t piece_start = 0; piece_start < picture.positions.size();) {
        const bool frame = piece_start % kElementVertices == 0;
        const size_t count = frame ? kFrameVertices : kTubeVertices;
        // The strict comparisons keep the first of several tied vertices, and tied vertices share
        // a height and so a colour.
        size_t lowest = piece_start;
        size_t highest = piece_start;
        for (size_t i = piece_start; i < piece_start + count; ++i) {
            if (picture.positions[i].y < picture.positions[lowest].y) lowest = i;
            if (picture.positions[i].y > picture.positions[highest].y) highest = i;
            for (int channel = 0; channel < 4; ++channel) {
                const float c = picture.colours[i][channel];
                EXPECT_GE(c, std::min(top[channel], bottom[channel]) - 1e-6f);
                EXPECT_LE(c, std::max(top[channel], bottom[channel]) + 1e-6f);
            }
        }
        // The lowest vertex of the piece must carry colour two and the highest must carry colour
        // one.
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_NEAR(picture.colours[lowest][channel], bottom[channel], 1e-6f) << piece_start;
            EXPECT_NEAR(picture.colours[highest][channel], top[channel], 1e-6f) << piece_start;
        }
        piece_start += count;
    }
}

TEST(GlowShapeRingsTest, FramesOfNoSizeTakeColourOneWithoutANumberGoingBad) {
    // Size and border 0 put all of a piece's vertices at one height, so no piece has a height
    // range to divide by. Every vertex must then take colour one, the top, with no NaN.
    const Picture picture = Build(Defaults({{"lwgsSize", 0.0f}, {"lwgsBorder", 0.0f}, {"lwgsRot", 1.0f}}));
    // This is colour one of the default tracks, as this test expects it.
    const glm::vec4 top(hsl_to_rgb({0.2f, 0.2f, 0.5f}), 0.5f);
    // 3072 is one colour for each vertex of every element on all four rings.
    ASSERT_EQ(picture.colours.size(), 3072u);
    for (const glm::vec4& c : picture.colours) EXPECT_EQ(c, top);
}

}  // namespace
