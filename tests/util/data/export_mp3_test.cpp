/*
 * Tests DataFile::ExportMp3, which in read mode writes packed entries to the current folder under
 * their bare names and confirms each one with a message box, captured here by MessageBoxRecorder.
 * Other modes end the process. So does a bare name it refuses, after the entries before it have
 * been written. Death cases set their state in the child process, and the parent then checks what
 * reached the folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data_file_fixture.h"
#include "support/message_box_recorder.h"
#include "util/data/data.h"

namespace {

using ::testing::HasSubstr;

using ExportMp3Test = DataFileTest;
using ExportMp3DeathTest = DataFileTest;

// A six-byte header containing NUL bytes, then 5000 bytes of i*31 cut to a char, so the export is
// compared byte for byte, NULs included.
std::string SongBytes() {
    std::string bytes("ID3\x04\0\0", 6);
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 31);
    return bytes;
}

TEST_F(ExportMp3Test, WritesEveryMp3EntryUnderItsBareNameAndConfirmsEach) {
    datafile_mode = 1;
    datafile_entries = {{"data/music/song.xml", AsBytes("<xml/>"), false},
                        {"data/music/song.mp3", AsBytes(SongBytes()), false},
                        {"data/mp3s/notes.xml", AsBytes("notes"), false},
                        {"data\\music\\win.mp3", AsBytes("w"), false}};
    WriteFile("song.mp3", "an older, longer export that is replaced");
    MessageBoxRecorder recorder;
    DataFile::ExportMp3();

    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"notes.xml", "song.mp3", "win.mp3"}));
    EXPECT_EQ(ReadFile("song.mp3"), SongBytes());
    EXPECT_EQ(ReadFile("notes.xml"), "notes");
    EXPECT_EQ(ReadFile("win.mp3"), "w");
    ASSERT_EQ(recorder.Boxes().size(), 3u);
    const char* names[] = {"song.mp3", "notes.xml", "win.mp3"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.Boxes()[i].owner, nullptr);
        EXPECT_EQ(recorder.Boxes()[i].caption, "Success");
        EXPECT_EQ(recorder.Boxes()[i].text,
                  std::string("Successfully exported ") + names[i] + " to the current folder");
        EXPECT_EQ(recorder.Boxes()[i].type, os::MB_OK);
    }
    for (const DataFileEntry& entry : datafile_entries) EXPECT_FALSE(entry.used);
}

TEST_F(ExportMp3Test, NoMp3EntryShowsNothing) {
    datafile_mode = 1;
    datafile_entries = {{"data/music/song.ogg", AsBytes("ogg"), false}};
    MessageBoxRecorder recorder;
    DataFile::ExportMp3();
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(ExportMp3DeathTest, OnlyReadModeExports) {
    // Modes 0 and 2 both exit with code 1 and the read-mode message.
    for (const int32_t mode : {0, 2}) {
        EXPECT_EXIT(
            {
                PrepareWitness();
                datafile_mode = mode;
                DataFile::ExportMp3();
            },
            ::testing::ExitedWithCode(1),
            ::testing::ContainsRegex("Error in file src/util/data/data.cpp:[0-9]+:\nCan only get mp3 in read mode!\n"))
            << mode;
    }
}

// Names from the packed file that must not become a file of the current folder, with how the
// refusal names them.
TEST_F(ExportMp3DeathTest, RefusesHostileNamesWithoutWritingAnything) {
    struct Case {
        std::string entry_name;
        std::string shown;
    };
    // Refused: an empty bare name, . and .., a leading dot, data.qmk, a backslash left in the bare
    // name, and control bytes, which the message shows as \xNN.
    const Case cases[] = {
        {"data/mp3/", ""},
        {"mp3/.", "."},
        {"mp3/..", ".."},
        {"mp3\\..", ".."},
        {"data/.hidden.mp3", ".hidden.mp3"},
        {"mp3/data.qmk", "data.qmk"},
        {"data/a\\b.mp3", "a\\b.mp3"},
        {std::string("data/so\0ng.mp3", 14), "so\\x00ng.mp3"},
        {"data/so\nng.mp3", "so\\x0Ang.mp3"},
        {"data/so\x7Fng.mp3", "so\\x7Fng.mp3"},
    };
    for (const Case& c : cases) {
        // The accepted entry comes first, so the folder check shows that writing stops at the
        // refused entry rather than skipping past it.
        const std::vector<DataFileEntry> entries = {{"data/music/ok.mp3", AsBytes("first"), false},
                                                    {c.entry_name, AsBytes("payload"), false}};
        EXPECT_EXIT(
            {
                PrepareWitness();
                datafile_mode = 1;
                datafile_entries = entries;
                DataFile::ExportMp3();
            },
            ::testing::ExitedWithCode(1), HasSubstr(":\nFailed to create output file for " + c.shown + "\n"))
            << c.shown;
        // Only the entry before the hostile one was written.
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"ok.mp3"}) << c.shown;
    }
}

// An existing symbolic link named song.mp3 makes the export fail rather than write through it: the
// target keeps its text and the link stays in place.
TEST_F(ExportMp3DeathTest, DoesNotFollowASymbolicLink) {
    const std::vector<DataFileEntry> entries = {{"data/music/song.mp3", AsBytes("payload"), false}};
    EXPECT_EXIT(
        {
            PrepareWitness();
            WriteFile("target", "untouched");
            std::filesystem::create_symlink(Path("target"), Path("song.mp3"));
            datafile_mode = 1;
            datafile_entries = entries;
            DataFile::ExportMp3();
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nFailed to create output file for song.mp3\n"));
    EXPECT_EQ(ReadFile("target"), "untouched");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("song.mp3")));
}

}  // namespace
