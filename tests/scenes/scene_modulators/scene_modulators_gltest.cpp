#include "scenes/scene_modulators/scene_modulators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec4.hpp>

#include "quellsystem/quellsystem.h"
#include "scenes/reset_gl_state.h"
#include "support/fatal_pattern.h"
#include "support/gl_fixture.h"
#include "support/loose_assets.h"
#include "support/message_box_recorder.h"
#include "support/png_artifact.h"
#include "support/render_target.h"
#include "support/scene_frame.h"
#include "support/scoped_work_dir.h"
#include "util/music/music.h"
#include "util/text/text.h"

namespace {

namespace fs = std::filesystem;

// Three bands of 120 rows: track 0 on top (rows 240 to 359), track 2 at the bottom. The plot is
// 512 units over 640 columns, so a unit is 1.25 columns and the current beat is column 320.
constexpr int kW = 640;
constexpr int kH = 360;
constexpr int kBand = kH / 3;

const glm::u8vec4 kFill{0, 153, 0, 255};
const glm::u8vec4 kBlack{0, 0, 0, 255};

struct Picture {
    std::vector<glm::u8vec4> pixels;

    glm::u8vec4 At(int x, int y) const {
        glm::u8vec4 p = pixels[static_cast<size_t>(y * kW + x)];
        p.a = 255;
        return p;
    }
};

std::string Show(glm::u8vec4 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

bool IsGrey(glm::u8vec4 p) { return p.r > 150 && p.r < 200 && p.r == p.g && p.g == p.b; }
bool IsWhite(glm::u8vec4 p) { return p.r > 230 && p.g > 230 && p.b > 230; }

// The scene on the silent clock with three tracks of note data: "Lead" holds its key from beat 0
// on, "Bass" holds one key from beat 0 to beat 12 and never presses its second, "Pad" never plays.
class ModulatorsGlTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        CreateRunSettings(0, 0);
        std::ifstream in(fs::path(ZORVANE_GENERATED_ROOT) / Modulators::kFontFile, std::ios::binary);
        const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(font.size(), 1000u);
        _dir.Write(Modulators::kFontFile, font);
        _music = std::make_unique<Music>();
        _scene = std::make_unique<Modulators>();
        _scene->_music = _music.get();
    }

    void TearDown() override { RenderTarget::BindBackBuffer(kWidth, kHeight); }

    void AddTrack(const std::string& name, const std::vector<KeyNotes>& keys) {
        if (!_music->_note_data) _music->_note_data = std::make_unique<NoteData>();
        NoteTrack& track = _music->_note_data->_tracks.emplace_back();
        track._name = name;
        track._keys = keys;
    }

    void Build() {
        AddTrack("Lead", {KeyNotes{60, {0.0}}});
        AddTrack("Bass", {KeyNotes{40, {0.0, -12.0}}, KeyNotes{43, {}}});
        AddTrack("Pad", {KeyNotes{50, {}}});
        reset_gl_state();
        _scene->Init();
    }

    // One frame at the beat, drawn the way the manager draws a scene, onto black.
    Picture Render(float beat) {
        _music->_dummy_ms = 0;
        _music->_beat_offset = beat;
        RenderTarget target(kW, kH);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawSceneFrame(*_scene, target);
        return Picture{ReadPixels(0, 0, kW, kH)};
    }

    // Rows of white label ink in the left quarter of a band.
    static int LabelHeight(const Picture& picture, int band) {
        int bottom = kH;
        int top = -1;
        for (int y = band * kBand; y < (band + 1) * kBand; ++y) {
            for (int x = 0; x < kW / 4; ++x) {
                if (!IsWhite(picture.At(x, y))) continue;
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        return top < 0 ? 0 : top - bottom + 1;
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    std::unique_ptr<Music> _music;
    std::unique_ptr<Modulators> _scene;
};

TEST_F(ModulatorsGlTest, InitGivesEveryKeyRecordAnEmptyRowAndLoadsTheLabelFont) {
    Build();
    ASSERT_EQ(_scene->_history.TrackCount(), 3u);
    EXPECT_EQ(_scene->_history.KeyCount(0), 1u);
    EXPECT_EQ(_scene->_history.KeyCount(1), 2u);
    EXPECT_EQ(_scene->_history.KeyCount(2), 1u);
    for (const auto& row : _scene->_history._rows) {
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](float v) { return std::isnan(v); }));
    }
    ASSERT_NE(_scene->_font, nullptr);
    EXPECT_EQ(_scene->_font->GetType(), 0);
}

TEST_F(ModulatorsGlTest, ReshapeSetsTheViewportAndTheLabelAreaButNotTheScissorBox) {
    Build();
    glScissor(3, 4, 5, 6);
    _scene->Reshape(320, 180);
    std::array<GLint, 4> viewport{};
    std::array<GLint, 4> scissor{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 320, 180}));
    EXPECT_EQ(scissor, (std::array<GLint, 4>{3, 4, 5, 6}));
    EXPECT_EQ(_scene->_width, 320);
    EXPECT_EQ(_scene->_height, 180);
    EXPECT_EQ(_scene->_font->GetWidth(), 320);
    EXPECT_EQ(_scene->_font->GetHeight(), 180);
    glScissor(0, 0, kWidth, kHeight);
}

TEST_F(ModulatorsGlTest, TheFirstFrameAtBeatZeroFillsOnlyTheBeatsAheadWithGridBeatLineAndLabels) {
    Build();
    const Picture picture = Render(0.0f);

    // Track 0's key is held from beat 0 on: the curve stands 0.9 of the band high right of the
    // current beat; left of it the slots have no value yet and nothing is drawn.
    const int y = 2 * kBand + kBand / 2;
    EXPECT_EQ(picture.At(480, y), kFill) << Show(picture.At(480, y));
    EXPECT_EQ(picture.At(630, 2 * kBand + 100), kFill);
    EXPECT_EQ(picture.At(480, 2 * kBand + 112), kBlack) << "above the curve";
    EXPECT_EQ(picture.At(240, y), kBlack);
    // The bands' bottom lines and the current beat's line, 3 pixels wide.
    for (const int row : {0, kBand, 2 * kBand}) EXPECT_TRUE(IsGrey(picture.At(560, row))) << row;
    for (const int row : {10, kBand + 60, 2 * kBand + 60}) EXPECT_TRUE(IsGrey(picture.At(320, row))) << row;
    // Track 1's first key is held from beat 0 as well; track 2 never plays.
    EXPECT_EQ(picture.At(480, kBand + kBand / 2), kFill);
    EXPECT_EQ(picture.At(240, kBand + kBand / 2), kBlack);
    EXPECT_EQ(picture.At(480, kBand / 2), kBlack);
    for (int band = 0; band < 3; ++band) EXPECT_GT(LabelHeight(picture, band), 20) << band;
}

TEST_F(ModulatorsGlTest, TheCurveFollowsTheBeatAndARebuildAfterAJumpFillsTheWholeRow) {
    Build();
    Render(0.0f);
    const Picture later = Render(10.0f);
    std::vector<glm::u8vec4> opaque = later.pixels;
    for (glm::u8vec4& p : opaque) p.a = 255;
    SaveArtifactPng("scene_modulators", kW, kH, opaque);
    // Track 1's first key is let go at beat 12: 2 beats right of the current one, 125 columns.
    const int bass = kBand + kBand / 2;
    EXPECT_EQ(later.At(400, bass), kFill) << Show(later.At(400, bass));
    EXPECT_EQ(later.At(440, bass), kFill);
    EXPECT_EQ(later.At(450, bass), kBlack);
    EXPECT_EQ(later.At(560, bass), kBlack);
    EXPECT_EQ(later.At(150, 2 * kBand + kBand / 2), kFill) << "stepped on: the whole row has values";
    EXPECT_EQ(later.At(150, kBand / 2), kBlack);

    // A seek to beat 40 rebuilds all rows; the bass ended long before.
    const Picture jumped = Render(40.0f);
    EXPECT_EQ(jumped.At(150, 2 * kBand + kBand / 2), kFill);
    EXPECT_EQ(jumped.At(400, bass), kBlack);
    // Back to beat 9: rebuilt from 10.24 beats before it, the bass is held again up to beat 12.
    const Picture back = Render(9.0f);
    EXPECT_EQ(back.At(150, bass), kFill);
    EXPECT_EQ(back.At(560, bass), kBlack);
    // Back to beat 0: the beats before the song have the value 0, so the left half stays dark.
    const Picture start = Render(0.0f);
    EXPECT_EQ(start.At(240, 2 * kBand + kBand / 2), kBlack);
    EXPECT_EQ(start.At(480, 2 * kBand + kBand / 2), kFill);
}

TEST_F(ModulatorsGlTest, LabelsGrowWithTheTracksActivityAndStaySmallestBeforeBeatZero) {
    Build();
    // Track 0 has the value 1 from beat 0: the label is 0.015 high instead of 0.01.
    const int active = LabelHeight(Render(4.0f), 2);
    const int before = LabelHeight(Render(-1.0f), 2);
    ASSERT_GT(before, 20);
    EXPECT_NEAR(static_cast<double>(active) / before, 1.5, 0.12) << active << " / " << before;
    // Track 2 never plays: the same height at both beats.
    EXPECT_NEAR(LabelHeight(Render(4.0f), 0), LabelHeight(Render(-1.0f), 0), 1);
}

using ModulatorsDeathTest = ModulatorsGlTest;

TEST_F(ModulatorsDeathTest, AProductionWithoutNoteDataEndsTheRunAtInit) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            _scene->Init();
        },
        ::testing::ExitedWithCode(1),
        ::testing::ContainsRegex(FatalMessageRegex("src/util/music/music_notes.cpp",
                                                   "Attempted to get number of tracks without a valid MIDI file loaded!")));
}

}  // namespace
