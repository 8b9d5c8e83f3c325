/*
 * Checks read_hypno_uniforms without GL. A stub stands in for the track reader: it returns each
 * hypnotunnel track's default unless a test holds that track, and it records every name asked.
 * Flatten turns the result into named floats in a fixed order that kDefaultUniforms repeats, so
 * the two are compared index by index. One test checks the defaults and that each track is read
 * exactly once. The other moves one track at a time and checks that only its own component
 * changes, with the unit conversion applied.
 */
#include "scenes/scene_hypnotunnel/hypnotunnel_tracks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/ext/scalar_constants.hpp>

namespace {

using Components = std::vector<std::pair<std::string, float>>;

// Every float the program receives from the tracks, by the uniform's name and component.
Components Flatten(const hypnotunnel::HypnoUniforms& u) {
    // The order here must match kDefaultUniforms, which the tests index in step with it.
    return {
        {"iTime", u.time},
        {"iNumRings", u.num_rings},
        {"iSpirality.x", u.spirality.x},
        {"iSpirality.y", u.spirality.y},
        {"iSpirality.z", u.spirality.z},
        {"iSpirality.w", u.spirality.w},
        {"iRingStrength", u.ring_strength},
        {"iGlowStrength", u.glow_strength},
        {"iShapes.x", u.shapes.x},
        {"iShapes.y", u.shapes.y},
        {"iShapes.z", u.shapes.z},
        {"iColStart.r", u.col_start.r},
        {"iColStart.g", u.col_start.g},
        {"iColStart.b", u.col_start.b},
        {"iColEnd.r", u.col_end.r},
        {"iColEnd.g", u.col_end.g},
        {"iColEnd.b", u.col_end.b},
        {"iColMix", u.col_mix},
        {"iRingRadius", u.ring_radius},
        {"iRingDistance", u.ring_distance},
        {"iOffset.x", u.offset.x},
        {"iOffset.y", u.offset.y},
        {"iScale.x", u.scale.x},
        {"iScale.y", u.scale.y},
        {"iRotate.x", u.rotate.x},
        {"iRotate.y", u.rotate.y},
    };
}

// The tracks at their defaults, some of them held at other values; every name asked is recorded.
class TrackStub {
public:
    explicit TrackStub(std::map<std::string, float> held = {}) : _held(std::move(held)) {}

    float operator()(const std::string& name) {
        _asked.push_back(name);
        // Held values win; otherwise the track's own default from hypnotunnel_tracks() is
        // returned.
        if (const auto found = _held.find(name); found != _held.end()) return found->second;
        for (const TrackDefault& track : hypnotunnel::hypnotunnel_tracks()) {
            if (name == track.name) return track.value;
        }
        // A name that is not a scene track fails the test and reads as 0.
        ADD_FAILURE() << "not a track of the scene: " << name;
        return 0.0f;
    }

    std::vector<std::string> _asked;

private:
    std::map<std::string, float> _held;
};

hypnotunnel::HypnoUniforms Read(TrackStub& stub) {
    // The lambda captures the stub by reference, so the names it records land in the caller's
    // stub.
    return hypnotunnel::read_hypno_uniforms([&stub](const std::string& name) { return stub(name); });
}

// Expected uniforms with every track at its default. Time and glow strength come out scaled, as in
// the conversions below; the rest equal their tracks' defaults.
const Components kDefaultUniforms = {
    {"iTime", 0.0f},        {"iNumRings", 10.0f},    {"iSpirality.x", 1.0f},  {"iSpirality.y", 1.0f},
    {"iSpirality.z", 1.0f}, {"iSpirality.w", 1.0f},  {"iRingStrength", 10.0f}, {"iGlowStrength", 0.01f},
    {"iShapes.x", 0.0f},    {"iShapes.y", 1.0f},     {"iShapes.z", 0.0f},     {"iColStart.r", 0.2f},
    {"iColStart.g", 0.6f},  {"iColStart.b", 1.0f},   {"iColEnd.r", 0.8f},     {"iColEnd.g", 0.6f},
    {"iColEnd.b", 0.2f},    {"iColMix", 1.0f},       {"iRingRadius", 1.0f},   {"iRingDistance", 1.0f},
    {"iOffset.x", 0.0f},    {"iOffset.y", 0.0f},     {"iScale.x", 1.0f},      {"iScale.y", 1.0f},
    {"iRotate.x", 0.0f},    {"iRotate.y", 0.0f},
};

TEST(HypnoUniformsTest, AtTheDefaultsEveryTrackIsReadOnceAndGivesTheDefaultUniforms) {
    TrackStub stub;
    const Components got = Flatten(Read(stub));
    ASSERT_EQ(got.size(), kDefaultUniforms.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, kDefaultUniforms[i].first);
        EXPECT_FLOAT_EQ(got[i].second, kDefaultUniforms[i].second) << got[i].first;
    }
    std::map<std::string, int> reads;
    for (const std::string& name : stub._asked) ++reads[name];
    // The total count, together with one read per name, shows that no track is read twice and no
    // other name is asked.
    EXPECT_EQ(stub._asked.size(), hypnotunnel::hypnotunnel_tracks().size());
    for (const TrackDefault& track : hypnotunnel::hypnotunnel_tracks()) EXPECT_EQ(reads[track.name], 1) << track.name;
}

// One track moved off its default lands in its own component, converted, and nowhere else.
TEST(HypnoUniformsTest, EachTrackFeedsItsOwnComponentInTheUniformsUnits) {
    const float pi = glm::pi<float>();
    struct Case {
        const char* track;
        float value;
        const char* component;
        float expected;
    };
    // Conversions shown: time divides by 100 (250 gives 2.5) and glow strength by 1000 (25 gives
    // 0.025). Rotations turn degrees into radians (-90 gives -pi/2, 720 gives 4 pi), and the rest
    // pass through. Two cases of the same track check that the conversion holds across values.
    const Case cases[] = {
        {"hypnoTime", 250.0f, "iTime", 2.5f},
        {"hypnoTime", -40.0f, "iTime", -0.4f},
        {"hypnoPosX", 0.3f, "iOffset.x", 0.3f},
        {"hypnoPosY", -0.7f, "iOffset.y", -0.7f},
        {"hypnoScaleX", 2.5f, "iScale.x", 2.5f},
        {"hypnoScaleY", 0.4f, "iScale.y", 0.4f},
        {"hypnoNumRings", 24.0f, "iNumRings", 24.0f},
        {"hypnoRingRadius", 1.5f, "iRingRadius", 1.5f},
        {"hypnoRingDistance", 0.25f, "iRingDistance", 0.25f},
        {"hypnoRingStrength", 3.0f, "iRingStrength", 3.0f},
        {"hypnoGlowStrength", 25.0f, "iGlowStrength", 0.025f},
        {"hypnoSpirality", 4.0f, "iSpirality.w", 4.0f},
        {"hypnoSpiral1", 0.5f, "iSpirality.x", 0.5f},
        {"hypnoSpiral2", 2.0f, "iSpirality.y", 2.0f},
        {"hypnoSpiral3", 0.0f, "iSpirality.z", 0.0f},
        {"hypnoColStartR", 0.9f, "iColStart.r", 0.9f},
        {"hypnoColStartG", 0.1f, "iColStart.g", 0.1f},
        {"hypnoColStartB", 0.3f, "iColStart.b", 0.3f},
        {"hypnoColEndR", 0.1f, "iColEnd.r", 0.1f},
        {"hypnoColEndG", 0.9f, "iColEnd.g", 0.9f},
        {"hypnoColEndB", 0.7f, "iColEnd.b", 0.7f},
        {"hypnoColMix", 0.5f, "iColMix", 0.5f},
        {"hypnoShape1", 2.0f, "iShapes.x", 2.0f},
        {"hypnoShape2", 3.0f, "iShapes.y", 3.0f},
        {"hypnoShapeMix", 0.75f, "iShapes.z", 0.75f},
        {"hypnoRotStart", -90.0f, "iRotate.x", -pi / 2.0f},
        {"hypnoRotEnd", 180.0f, "iRotate.y", pi},
        {"hypnoRotEnd", 720.0f, "iRotate.y", 4.0f * pi},
    };
    for (const Case& c : cases) {
        TrackStub stub({{c.track, c.value}});
        const Components got = Flatten(Read(stub));
        bool found = false;
        for (size_t i = 0; i < got.size(); ++i) {
            const bool own = got[i].first == c.component;
            // found makes a misspelt component fail, instead of leaving every component at its
            // default and passing.
            found = found || own;
            EXPECT_FLOAT_EQ(got[i].second, own ? c.expected : kDefaultUniforms[i].second)
                << c.track << " = " << c.value << ": " << got[i].first;
        }
        EXPECT_TRUE(found) << c.component;
    }
}

}  // namespace
