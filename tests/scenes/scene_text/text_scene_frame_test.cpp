/*
 * Tests read_text_frame, which turns a look's track values into a TextFrame: a face size, a
 * horizontal scale, and a text, place and colour for each of the two lines. Tracks serves those
 * values to the reader callback from a map filled with the look's defaults, with some held at
 * other values. Because it fails the test on any name the look does not register, each case also
 * shows that the frame reads only tracks of its own look.
 */
#include "scenes/scene_text/text_scene_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/epsilon.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "scenes/scene_text/scene_text.h"

namespace {

// The tracks of a look at their defaults, with some held at other values. Reading a track the look
// does not register fails the test: the scene could not read it either.
class Tracks {
public:
    // Defaults are filled first so that held values override them. A held name that is not in the
    // look fails the test but is still inserted.
    explicit Tracks(const TextSceneLook& look, const std::map<std::string, float>& held = {}) {
        for (const TrackDefault& track : look.tracks) _values[track.name] = track.value;
        for (const auto& [name, value] : held) {
            EXPECT_TRUE(_values.count(name) == 1) << name << " is not a track of the look";
            _values[name] = value;
        }
    }

    TextFrame Read(const TextSceneLook& look) const {
        // The lambda captures this, so the Tracks object must live until read_text_frame returns,
        // which it does here because the call is synchronous. An unknown name reports a failure
        // and then reads as 0.
        return read_text_frame(look, [this](const std::string& name) {
            const auto found = _values.find(name);
            if (found == _values.end()) {
                ADD_FAILURE() << "read " << name;
                return 0.0f;
            }
            return found->second;
        });
    }

private:
    std::map<std::string, float> _values;
};

void ExpectColour(const glm::vec4& actual, const glm::vec4& expected, const std::string& what) {
    // All four channels, alpha included, must match within 1e-6.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(actual, expected, 1e-6f)))
        << what << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ")";
}

TEST(TextSceneFrameTest, DefaultsPrintTheFirstPairAtFaceSize64InTheClassColours) {
    const struct {
        const char* name;
        const TextSceneLook& look;
        const char* line1;
        glm::vec2 at1;
        glm::vec2 at2;
        glm::vec4 colour1;
        glm::vec4 colour2;
    } cases[] = {
        {"TD20Text", TD20Text::kLook, "Quorvex", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0, 1, 1}, {1, 1, 1, 1}},
        {"VizizaText", VizizaText::kLook, "murrel", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0, 1, 1}, {1, 1, 1, 1}},
        {"Ko22text", Ko22text::kLook, "Quelmark Launch Facility", {0.6f, 0.12f}, {0.6f, 0.02f}, {1, 1, 1, 1},
         {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No held values, so only the look's own defaults drive this frame.
        const TextFrame frame = Tracks(c.look).Read(c.look);
        EXPECT_EQ(frame.face_size, 64);
        EXPECT_FLOAT_EQ(frame.scale_x, 1.0f);
        EXPECT_STREQ(frame.prints[0].line, c.line1);
        EXPECT_STREQ(frame.prints[1].line, c.look.lines(0.0f).line2);
        EXPECT_EQ(glm::vec2(frame.prints[0].x, frame.prints[0].y), c.at1);
        EXPECT_EQ(glm::vec2(frame.prints[1].x, frame.prints[1].y), c.at2);
        ExpectColour(frame.prints[0].colour, c.colour1, "line 1");
        ExpectColour(frame.prints[1].colour, c.colour2, "line 2");
    }
}

// Each channel, fade and position track reaches its own line; a fade multiplies the colour and is
// its alpha.
TEST(TextSceneFrameTest, EachLineTakesItsOwnColourFadeAndPlace) {
    const Tracks tracks(TD20Text::kLook,
                        {{"textColR", 0.1f}, {"textColG", 0.2f}, {"textColB", 0.3f}, {"textColR2", 0.4f},
                         {"textColG2", 0.6f}, {"textColB2", 0.8f}, {"textFade", 0.5f}, {"textFade2", 0.25f},
                         {"textX", 0.1f}, {"textY", 0.2f}, {"textX2", 0.3f}, {"textY2", 0.4f}, {"textScaleX", 2.0f},
                         {"textScene", 1.5f}});
    const TextFrame frame = tracks.Read(TD20Text::kLook);
    // Traces: (0.1, 0.2, 0.3) x fade 0.5 gives (0.05, 0.1, 0.15) with alpha 0.5, and (0.4, 0.6,
    // 0.8) x 0.25 gives (0.1, 0.15, 0.2) with alpha 0.25. The colours come out premultiplied by
    // their fades.
    ExpectColour(frame.prints[0].colour, {0.05f, 0.1f, 0.15f, 0.5f}, "line 1");
    ExpectColour(frame.prints[1].colour, {0.1f, 0.15f, 0.2f, 0.25f}, "line 2");
    EXPECT_EQ(glm::vec2(frame.prints[0].x, frame.prints[0].y), glm::vec2(0.1f, 0.2f));
    EXPECT_EQ(glm::vec2(frame.prints[1].x, frame.prints[1].y), glm::vec2(0.3f, 0.4f));
    // The "textScaleX" value passes through unchanged.
    EXPECT_FLOAT_EQ(frame.scale_x, 2.0f);
    EXPECT_STREQ(frame.prints[0].line, "Quelmark Recycling System");
    EXPECT_STREQ(frame.prints[1].line, "Tindrel 2020");
}

TEST(TextSceneFrameTest, AFadeOfZeroClearsItsLineOnlyInBothColourModels) {
    const struct {
        const char* name;
        const TextSceneLook& look;
        std::map<std::string, float> held;
        glm::vec4 line2;
    } cases[] = {
        {"VizizaText", VizizaText::kLook, {{"textFade", 0.0f}, {"textFade2", 0.5f}, {"textColG2", 0.0f}},
         {0.5f, 0.0f, 0.5f, 0.5f}},
        // Pure green: hue a third of the way round, full saturation, half lightness.
        {"Ko22text", Ko22text::kLook,
         {{"textFade", 0.0f}, {"textFade2", 0.5f}, {"textColH", 1.0f / 3.0f}, {"textColL", 0.5f}},
         {0.0f, 0.5f, 0.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextFrame frame = Tracks(c.look, c.held).Read(c.look);
        // A fade of 0 zeroes every channel, alpha included, while the other line keeps its own
        // fade.
        ExpectColour(frame.prints[0].colour, glm::vec4(0.0f), "line 1");
        ExpectColour(frame.prints[1].colour, c.line2, "line 2");
    }
}

// Ko22text colours both lines with one hue, saturation and lightness, each line at its own fade.
TEST(TextSceneFrameTest, Ko22textSharesOneHslColourBetweenItsLines) {
    // Saturation 0 gives a grey equal to the lightness, and lightness 0 gives black whatever the
    // hue.
    const struct {
        glm::vec3 hsl;
        glm::vec3 rgb;
    } cases[] = {
        {{0.0f, 1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}},
        {{2.0f / 3.0f, 1.0f, 0.5f}, {0.0f, 0.0f, 1.0f}},
        {{0.5f, 1.0f, 0.25f}, {0.0f, 0.5f, 0.5f}},
        {{0.3f, 0.0f, 0.4f}, {0.4f, 0.4f, 0.4f}},
        {{0.6f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        const Tracks tracks(Ko22text::kLook,
                            {{"textColH", c.hsl.x}, {"textColS", c.hsl.y}, {"textColL", c.hsl.z}, {"textFade2", 0.5f}});
        const TextFrame frame = tracks.Read(Ko22text::kLook);
        const std::string what = "hsl " + std::to_string(c.hsl.x) + " " + std::to_string(c.hsl.z);
        ExpectColour(frame.prints[0].colour, glm::vec4(c.rgb, 1.0f), what + " line 1");
        ExpectColour(frame.prints[1].colour, glm::vec4(c.rgb * 0.5f, 0.5f), what + " line 2");
    }
}

// The face size is the value truncated toward zero; below 1 there is nothing to print at.
TEST(TextSceneFrameTest, TheFaceSizeIsTruncatedAndZeroBelowOne) {
    // Traces: 64.99 truncates to 64, and NaN and negative values give 0. 2147483520 is 2^31 - 128,
    // the largest float below 2^31, so a huge size must stop there rather than overflow an int32.
    const struct {
        float text_size;
        int32_t face_size;
    } cases[] = {{64.0f, 64}, {64.99f, 64}, {1.0f, 1}, {0.99f, 0}, {0.0f, 0}, {-5.0f, 0},
                 {std::nanf(""), 0}, {1.0e12f, 2147483520}};
    for (const auto& c : cases) {
        // Each case builds fresh Tracks that differ from the defaults only in "textSize".
        EXPECT_EQ(Tracks(VizizaText::kLook, {{"textSize", c.text_size}}).Read(VizizaText::kLook).face_size,
                  c.face_size)
            << c.text_size;
    }
}

}  // namespace
