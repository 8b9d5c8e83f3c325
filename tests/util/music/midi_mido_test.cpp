/*
 * Cross-checks MidiFile against the Python mido library. A script writes MIDI files together with
 * an expected.txt describing what mido reads back, and each file's tempo, tracks, note counts and
 * per-key beats must match exactly, sign included. ReadExpected turns that text into ExpectedFile
 * values and needs its lines in order: a file line before its tracks, and a track line before its
 * keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/loose_assets.h"
#include "support/temp_dir.h"
#include "util/music/midi_reader.h"

namespace {

struct ExpectedTrack {
    std::string name;
    uint32_t note_events = 0;
    // Each entry pairs a key with its beats, in the order the reader stores them.
    std::vector<std::pair<int, std::vector<double>>> keys;
};

struct ExpectedFile {
    std::string name;
    double bpm = 0.0;
    std::vector<ExpectedTrack> tracks;
};

std::vector<ExpectedFile> ReadExpected(const std::filesystem::path& path) {
    std::vector<ExpectedFile> files;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        // A "file" line opens a new file with its name and bpm. "track" and "key" lines attach to
        // the latest file and the latest track, and any other kind of line is ignored.
        if (kind == "file") {
            std::string bpm;
            files.emplace_back();
            words >> files.back().name >> bpm;
            files.back().bpm = std::strtod(bpm.c_str(), nullptr);
        } else if (kind == "track") {
            ExpectedTrack& track = files.back().tracks.emplace_back();
            words >> track.name >> track.note_events;
        } else if (kind == "key") {
            auto& key = files.back().tracks.back().keys.emplace_back();
            words >> key.first;
            // strtod keeps the sign of -0.0.
            std::string beat;
            while (words >> beat) key.second.push_back(std::strtod(beat.c_str(), nullptr));
        }
    }
    return files;
}

// mido writes the files (several tracks, running status, tempo changes, overlapping notes, long
// delta times, skipped events) and reads them back on its own; every note must read the same here.
TEST(MidiMidoCrossCheckTest, EveryNoteHasTheTrackKeyAndBeatThatMidoReads) {
    // The test is skipped rather than failed when python3 or mido cannot be imported.
    if (std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3-mido is not installed (scripts/install-deps.sh installs it)";
    }
    TempDir folder;
    const std::string script = std::string(ZORVANE_SOURCE_DIR) + "/tests/util/music/midi_mido_files.py";
    // Both paths are single-quoted for the shell, and any non-zero status from the script fails
    // the test at this point.
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + folder.Path().string() + "'").c_str()), 0);
    const std::vector<ExpectedFile> files = ReadExpected(folder / "expected.txt");
    // Requiring at least ten files here, and more than 1000 notes at the end, keeps a script that
    // wrote little from passing trivially.
    ASSERT_GE(files.size(), 10u);

    ScopedLooseAssets loose;
    size_t notes = 0;
    for (const ExpectedFile& expected : files) {
        SCOPED_TRACE(expected.name);
        const MidiFile midi((folder / expected.name).string());
        EXPECT_EQ(midi._bpm, expected.bpm);
        // Tracks are compared in file order, and key records in order within each track.
        ASSERT_EQ(midi._tracks.size(), expected.tracks.size());
        for (size_t t = 0; t < expected.tracks.size(); ++t) {
            const NoteTrack& track = midi._tracks[t];
            const ExpectedTrack& want = expected.tracks[t];
            EXPECT_EQ(track._name, want.name) << "track " << t;
            EXPECT_EQ(track._note_event_count, want.note_events) << "track " << t;
            ASSERT_EQ(track._keys.size(), want.keys.size()) << "track " << t;
            for (size_t k = 0; k < want.keys.size(); ++k) {
                EXPECT_EQ(track._keys[k]._key, want.keys[k].first) << "track " << t << " record " << k;
                ASSERT_EQ(track._keys[k]._beats.size(), want.keys[k].second.size())
                    << "track " << t << " key " << want.keys[k].first;
                for (size_t e = 0; e < want.keys[k].second.size(); ++e) {
                    const double got = track._keys[k]._beats[e];
                    const double beat = want.keys[k].second[e];
                    // Equality alone treats 0.0 and -0.0 as the same, so the sign bit is compared
                    // too. An end at beat 0, once negated, differs from a start at 0 only by that
                    // sign.
                    EXPECT_TRUE(got == beat && std::signbit(got) == std::signbit(beat))
                        << "track " << t << " key " << want.keys[k].first << " event " << e << ": " << got
                        << " instead of " << beat;
                }
                notes += want.keys[k].second.size();
            }
        }
    }
    EXPECT_GT(notes, 1000u);
}

}  // namespace
