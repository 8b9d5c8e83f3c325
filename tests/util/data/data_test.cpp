/*
 * Exercises the asset access layer in its three modes, chosen by the shared datafile_mode: 0 reads
 * loose files from disk, 2 reads them and records each one into datafile_entries, and 1 serves
 * only the recorded entries. Besides the bytes returned, each test checks the state the layer
 * shares: datafile_entries and their used marks, datafile_requested_files, loading_progress_count
 * and the log. Failures are compared by their runtime_error text, and faults that end the process
 * are checked with death tests. The gzip reader and the loading-screen counter are tested against
 * the same state.
 */
#include "util/data/data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "support/data_file_fixture.h"
#include "system/os_linux/clock.h"
#include "util/data/loading_screen.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Runs call and returns the what() text of a std::runtime_error it throws, or a marker if it
// returns normally, so a test can compare the whole message; any other exception type passes
// through uncaught.
std::string RuntimeErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

using AssetAccessTest = DataFileTest;
using AssetAccessDeathTest = DataFileTest;

// With text set, one NUL byte is appended after the file's 14 bytes, giving 15, and the embedded
// NUL passes through unchanged. Each successful read records the name in datafile_requested_files
// and steps the loading counter once, but adds nothing to datafile_entries.
TEST_F(AssetAccessTest, LooseFilesAreReadWithoutBeingRecorded) {
    WriteFile("shader.vert", std::string("void main()\0{}", 14));
    EXPECT_EQ(AsString(DataFile::GetFile(Path("shader.vert"), "rb", false)), std::string("void main()\0{}", 14));
    EXPECT_EQ(AsString(DataFile::GetFile(Path("shader.vert"), "rb", true)), std::string("void main()\0{}\0", 15));
    EXPECT_TRUE(datafile_entries.empty());
    EXPECT_EQ(datafile_requested_files, std::set<std::string>{Path("shader.vert")});
    EXPECT_EQ(loading_progress_count, 2);
    EXPECT_TRUE(FileExists(Path("shader.vert")));
    EXPECT_FALSE(FileExists(Path("missing.vert")));
}

// Only modes "rt" and "r" rewrite, and only a CR directly followed by LF: a lone CR stays, and in
// \r\r\n\n the first CR survives while the CRLF after it becomes LF. Binary mode keeps CRLF even
// with text set; text only decides the trailing NUL.
TEST_F(AssetAccessTest, TextReadsTurnCrLfIntoLf) {
    struct Case {
        std::string mode;
        bool text;
        std::string on_disk;
        std::string expected;
    };
    const Case cases[] = {
        {"rt", true, "a\r\nb\r\n", std::string("a\nb\n\0", 5)},
        {"rt", false, "a\r\nb\r\n", "a\nb\n"},
        {"r", false, "a\r\nb", "a\nb"},
        {"rt", false, "lone\rcr\r", "lone\rcr\r"},
        {"rt", false, "\r\r\n\n", "\r\n\n"},
        {"rb", true, "a\r\nb", std::string("a\r\nb\0", 5)},
    };
    for (const Case& c : cases) {
        WriteFile("text.glsl", c.on_disk);
        EXPECT_EQ(AsString(DataFile::GetFile(Path("text.glsl"), c.mode, c.text)), c.expected) << c.on_disk;
    }
}

// The three refusals fail at different points: a missing path and a directory fail at open and log
// why, while an empty file opens, is not logged, and fails only at the zero-byte read. In mode 2 a
// failed request still enters datafile_requested_files but adds no entry and does not step the
// loading counter.
TEST_F(AssetAccessTest, UndeliverableFilesThrowAndAddNothing) {
    WriteFile("empty.txt", "");
    std::filesystem::create_directory(Path("folder"));
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(Path("nope.txt"), "rb", false); }),
              "Failed to open file " + Path("nope.txt"));
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(Path("folder"), "rb", false); }),
              "Failed to open file " + Path("folder"));
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(Path("empty.txt"), "rt", true); }),
              "Tried to read 0 bytes from " + Path("empty.txt") + ", got 0");
    EXPECT_EQ(Logged(), "File '" + Path("nope.txt") + "' cannot be opened: No such file or directory\n" +
                            "File '" + Path("folder") + "' is not a regular file\n");

    datafile_mode = 2;
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(Path("nope.txt"), "rb", false); }),
              "Failed to open file " + Path("nope.txt"));
    EXPECT_TRUE(datafile_entries.empty());
    EXPECT_EQ(datafile_requested_files.count(Path("nope.txt")), 1u);
    EXPECT_EQ(loading_progress_count, 0);
}

// GetFile and GetGzipFile word their refusals differently, but each logs the same
// not-a-regular-file line once per call: two readers times two modes gives four lines.
TEST_F(AssetAccessTest, AFifoIsRefusedAtOnceWithTheReasonLogged) {
    // Opening a FIFO for reading would wait for a writer; a hang here is the fault.
    const std::string fifo = Path("song.mp3");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const int mode : {0, 2}) {
        datafile_mode = mode;
        EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(fifo, "rb", false); }), "Failed to open file " + fifo);
        EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetGzipFile(fifo, "rb", false); }), "Could not open file " + fifo);
    }
    std::string refusals;
    for (int i = 0; i < 4; ++i) refusals += "File '" + fifo + "' is not a regular file\n";
    EXPECT_EQ(Logged(), refusals);
    EXPECT_TRUE(datafile_entries.empty());
}

// The refusal names the file; the log line before it gives the system's reason, whichever it is.
TEST_F(AssetAccessTest, AFileThatCannotBeOpenedHasTheSystemsReasonLogged) {
    const std::string loop = Path("loop.qmk");
    // A symbolic link that points at itself makes the open fail with ELOOP, and the system's text
    // for that error is what the log must carry.
    std::filesystem::create_symlink(loop, loop);
    const std::string reason = "File '" + loop + "' cannot be opened: Too many levels of symbolic links\n";
    for (const int mode : {0, 2}) {
        datafile_mode = mode;
        EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(loop, "rb", false); }), "Failed to open file " + loop);
        EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetGzipFile(loop, "rb", false); }), "Could not open file " + loop);
    }
    EXPECT_EQ(Logged(), reason + reason + reason + reason);
}

TEST_F(AssetAccessTest, FilesOfTwoGigabytesAndMoreAreRefusedBeforeAllocating) {
    const std::string name = Path("huge.bin");
    WriteFile("huge.bin", "x");
    // 0x80000000 is 2^31 = 2147483648 bytes, one past the largest signed 32-bit size; the message
    // shows a read of that size that got 0 bytes.
    std::filesystem::resize_file(name, 0x80000000ull);  // sparse: takes no disk space
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(name, "rb", false); }),
              "Tried to read 2147483648 bytes from " + name + ", got 0");
}

// In read mode a name is looked up exactly as given: case and separators must match, so
// data/A.glsl and data\b.png both miss. A name stored twice is an error even though both entries
// exist. Only the delivered entry is marked used. FileExists answers from the entries without
// marking, stepping the counter or recording the name.
TEST_F(AssetAccessTest, ReadModeServesStoredBytesAndMarksThemUsed) {
    datafile_mode = 1;
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetFile("data/a.glsl", "rt", true); }),
              "Could not find datafile entry for file data/a.glsl");

    datafile_entries = {{"data/a.glsl", AsBytes(std::string("x\0", 2)), false},
                        {"data/twice.png", AsBytes("1"), false},
                        {"data/b.png", AsBytes("png"), false},
                        {"data/twice.png", AsBytes("2"), false}};
    // Stored bytes come back as they are, whatever the reader asks for.
    EXPECT_EQ(AsString(DataFile::GetFile("data/a.glsl", "rb", false)), std::string("x\0", 2));
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetFile("data/A.glsl", "rb", false); }),
              "Could not find datafile entry for file data/A.glsl");
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetFile("data\\b.png", "rb", false); }),
              "Could not find datafile entry for file data\\b.png");
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetFile("data/twice.png", "rb", false); }),
              "Ouch, found more than one entry for data/twice.png in datafile. Duplicates make no sense here.");

    EXPECT_TRUE(FileExists("data/b.png"));
    EXPECT_FALSE(FileExists("data/c.png"));
    EXPECT_TRUE(datafile_entries[0].used);
    EXPECT_FALSE(datafile_entries[1].used);
    EXPECT_FALSE(datafile_entries[2].used);
    EXPECT_FALSE(datafile_entries[3].used);
    EXPECT_EQ(loading_progress_count, 1);
    EXPECT_EQ(datafile_requested_files.count("data/c.png"), 0u);
}

// Large binary assets: a view of the packed entry in read mode, the bytes GetFile would give
// otherwise; requests, marks and loading-screen steps as GetFile counts them.
TEST_F(AssetAccessTest, BinaryFilesAreViewsOfPackedEntriesAndReadsOfLooseFiles) {
    auto text = [](const DataFile::FileBytes& file) { return std::string(file.bytes().begin(), file.bytes().end()); };
    const std::string model("glTF\0\r\n", 7);
    WriteFile("model.glb", model);
    EXPECT_EQ(text(DataFile::GetBinaryFile(Path("model.glb"))), model);
    EXPECT_TRUE(datafile_entries.empty());
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetBinaryFile(Path("none.glb")); }),
              "Failed to open file " + Path("none.glb"));

    datafile_mode = 2;
    EXPECT_EQ(text(DataFile::GetBinaryFile(Path("model.glb"))), model);
    ASSERT_EQ(datafile_entries.size(), 1u);
    EXPECT_EQ(AsString(datafile_entries[0].data), model);
    EXPECT_EQ(loading_progress_count, 2);

    datafile_mode = 1;
    datafile_entries = {{"data/a.glb", AsBytes(model), false}, {"data/b.glb", AsBytes("b"), false}};
    const DataFile::FileBytes packed = DataFile::GetBinaryFile("data/a.glb");
    // Equal data pointers show that the result refers into the entry's own storage, so
    // datafile_entries is not reassigned or resized while packed is still in use here.
    EXPECT_EQ(packed.bytes().data(), datafile_entries[0].data.data());
    EXPECT_EQ(packed.bytes().size(), model.size());
    EXPECT_TRUE(datafile_entries[0].used);
    EXPECT_FALSE(datafile_entries[1].used);
    // Read mode counts the entries delivered.
    EXPECT_EQ(loading_progress_count, 1);
    // A miss in read mode still records the name as requested, unlike FileExists.
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetBinaryFile("data/c.glb"); }),
              "Could not find datafile entry for file data/c.glb");
    EXPECT_EQ(datafile_requested_files.count("data/c.glb"), 1u);
}

TEST_F(AssetAccessTest, FileExistsRefusesAnUnknownMode) {
    datafile_mode = 3;
    // 3 is none of the three modes, and FileExists throws rather than pick one.
    EXPECT_EQ(RuntimeErrorOf([] { FileExists("data/a"); }), "Logic error: FileExists switch case unhandled");
}

// A second request for b.txt rereads the disk and returns the new text, but the entry keeps the
// first bytes, the log notes the skip, and the counter does not move. The text read of a.txt is
// stored after conversion, as a\n plus NUL, so read mode later hands back exactly what loading
// saw.
TEST_F(AssetAccessTest, WriteModeRecordsEachFileOnceInOrderOfFirstRequest) {
    datafile_mode = 2;
    WriteFile("b.txt", "first");
    WriteFile("a.txt", "a\r\n");
    DataFile::GetFile(Path("b.txt"), "rb", false);
    DataFile::GetFile(Path("a.txt"), "rt", true);
    EXPECT_EQ(loading_progress_count, 2);

    WriteFile("b.txt", "second");
    EXPECT_EQ(AsString(DataFile::GetFile(Path("b.txt"), "rb", false)), "second");
    EXPECT_EQ(Logged(), "[DATA] Skipping duplicate entry for " + Path("b.txt") + "\n");
    ASSERT_EQ(datafile_entries.size(), 2u);
    EXPECT_EQ(datafile_entries[0].name, Path("b.txt"));
    EXPECT_EQ(AsString(datafile_entries[0].data), "first");
    EXPECT_EQ(datafile_entries[1].name, Path("a.txt"));
    EXPECT_EQ(AsString(datafile_entries[1].data), std::string("a\n\0", 3));
    EXPECT_FALSE(datafile_entries[0].used);
    // The duplicate did not step the loading screen.
    EXPECT_EQ(loading_progress_count, 2);
}

TEST_F(AssetAccessTest, WriteModeAfterLoadingServesOnlyWhatLoadingRead) {
    datafile_mode = 2;
    WriteFile("kept.txt", "kept");
    DataFile::GetFile(Path("kept.txt"), "rb", false);
    EXPECT_THROW(DataFile::GetFile(Path("late.txt"), "rb", false), std::runtime_error);
    datafile_init_finished = true;

    WriteFile("late.txt", "now there");
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetFile(Path("late.txt"), "rb", false); }),
              "Uh-oh! Tried to load file " + Path("late.txt") + " after datafile is written!");
    EXPECT_EQ(AsString(DataFile::GetFile(Path("kept.txt"), "rb", false)), "kept");
    // Only the first request of late.txt, while it was missing, had a reason to log.
    EXPECT_EQ(Logged(), "File '" + Path("late.txt") + "' cannot be opened: No such file or directory\n");
    EXPECT_EQ(datafile_entries.size(), 1u);
}

// A name never requested during loading ends the process with exit code 1 and an error report
// naming data.cpp, for both readers. The state is set inside the child, so the parent's globals
// stay as they were.
TEST_F(AssetAccessDeathTest, WriteModeAfterLoadingEndsTheRunForAnUnrequestedName) {
    WriteFile("new.txt", "x");
    EXPECT_EXIT(
        {
            PrepareWitness();
            datafile_mode = 2;
            datafile_init_finished = true;
            DataFile::GetFile("new.txt", "rb", false);
        },
        ::testing::ExitedWithCode(1),
        ::testing::ContainsRegex("Error in file src/util/data/data.cpp:[0-9]+:\nTried to load file 'new.txt' after "
                                 "DataFile init was finished!\n"));
    EXPECT_EXIT(
        {
            PrepareWitness();
            datafile_mode = 2;
            datafile_init_finished = true;
            DataFile::GetGzipFile("new.txt", "rb", false);
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nTried to load file 'new.txt' after DataFile init was finished!\n"));
}

// A gzip file of the given members, as zlib's gzip writer makes it.
void WriteGzip(const std::string& path, const std::vector<std::string>& members) {
    // The first member truncates the file, and each later member is appended as a separate gzip
    // member.
    for (size_t i = 0; i < members.size(); ++i) {
        gzFile gz = gzopen(path.c_str(), i == 0 ? "wb" : "ab");
        ASSERT_NE(gz, nullptr);
        ASSERT_EQ(gzwrite(gz, members[i].data(), static_cast<unsigned>(members[i].size())),
                  static_cast<int>(members[i].size()));
        ASSERT_EQ(gzclose(gz), Z_OK);
    }
}

// Overwrites the last four bytes, which are the gzip size trailer, with size in little-endian
// order: 5 becomes 05 00 00 00.
void SetTrailer(const std::string& path, uint32_t size) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, -4, SEEK_END);
    const unsigned char bytes[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                    static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    std::fwrite(bytes, 1, 4, f);
    std::fclose(f);
}

// A gzip file of 3000 bytes cut after its first 1000 compressed bytes, with a trailer that still
// states 3000: the reader gets only the part before the cut.
void CutGzip(const std::string& path) {
    std::string contents;
    // A fixed linear recurrence gives the same 3000 bytes on every run, so the cut and the 989
    // bytes delivered before it stay the same.
    uint32_t state = 1;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        contents += static_cast<char>(state >> 24);
    }
    WriteGzip(path, {contents});
    // Keeps the first 1000 bytes, dropping the compressed tail and the real trailer; the four
    // bytes appended next become the new trailer.
    std::filesystem::resize_file(path, 1000);
    FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite("\xB8\x0B\x00\x00", 1, 4, f);
    std::fclose(f);
}

using GzipFileTest = DataFileTest;
using GzipFileDeathTest = DataFileTest;

TEST_F(GzipFileTest, DeliversTheDecompressedBytes) {
    const std::string project = "<Ableton>\r\n</Ableton>";
    WriteGzip(Path("song.als"), {project});
    EXPECT_EQ(AsString(DataFile::GetGzipFile(Path("song.als"), "rb", true)), project + '\0');
    EXPECT_EQ(AsString(DataFile::GetGzipFile(Path("song.als"), "rb", false)), project);
    // Several members decompress to more than the last trailer states: the result is cut there.
    WriteGzip(Path("two.als"), {"first member ", "second"});
    // "first member " is 13 bytes and "second" 6, and the last trailer states 6, so the 19
    // decompressed bytes are cut to "first ".
    EXPECT_EQ(AsString(DataFile::GetGzipFile(Path("two.als"), "rb", false)), "first ");
    EXPECT_EQ(RuntimeErrorOf([&] { DataFile::GetGzipFile(Path("none.als"), "rb", false); }),
              "Could not open file " + Path("none.als"));
    EXPECT_TRUE(datafile_entries.empty());
    // The three successful reads step the counter; the failed open does not.
    EXPECT_EQ(loading_progress_count, 3);
}

// In mode 2 after loading, a recorded name is served from its entry (stored with text set, so xml
// plus NUL), and the log gets a duplicate line. Read mode then serves that entry with the file
// removed and text not requested, so the stored NUL comes back too.
TEST_F(GzipFileTest, WriteModeStoresDecompressedBytesAndReadModeServesThem) {
    datafile_mode = 2;
    WriteGzip(Path("song.als"), {"xml"});
    DataFile::GetGzipFile(Path("song.als"), "rb", true);
    datafile_init_finished = true;
    EXPECT_EQ(AsString(DataFile::GetGzipFile(Path("song.als"), "rb", true)), std::string("xml\0", 4));
    // Unlike GetFile, the gzip reader logs a duplicate after loading too.
    EXPECT_EQ(Logged(), "[DATA] Skipping duplicate entry for " + Path("song.als") + "\n");
    ASSERT_EQ(datafile_entries.size(), 1u);
    EXPECT_EQ(AsString(datafile_entries[0].data), std::string("xml\0", 4));

    datafile_mode = 1;
    datafile_init_finished = false;
    std::filesystem::remove(Path("song.als"));
    EXPECT_EQ(AsString(DataFile::GetGzipFile(Path("song.als"), "rb", false)), std::string("xml\0", 4));
    EXPECT_TRUE(datafile_entries[0].used);
    EXPECT_EQ(RuntimeErrorOf([] { DataFile::GetGzipFile("other.als", "rb", true); }),
              "Could not find datafile entry for file other.als");
}

// Each case builds p.als in the child and expects exit 1 with a data.cpp error report and its own
// message. The messages cover the trailer's size against what the reader obtained, a failed read
// for a file too short to hold a trailer or with empty contents, and a failed open for an empty
// mode string.
TEST_F(GzipFileDeathTest, BrokenFilesEndTheRun) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string mode;
        std::string message;
    };
    const std::string name = Path("p.als");
    const Case cases[] = {
        {"cut short", [](const std::string& p) { CutGzip(p); }, "rb",
         "\n[TODO/FIXME] (gzip) flength of 3000 does not match 989\n"},
        {"trailer that fails the check",
         [](const std::string& p) {
             WriteGzip(p, {"abc"});
             SetTrailer(p, 5);
         },
         "rb", "\n[TODO/FIXME] (gzip) flength of 5 does not match -1\n"},
        {"shorter than a trailer", [this](const std::string&) { WriteFile("p.als", "ab"); }, "rb",
         "\nSomething went wrong reading from " + name + " we got return value 0\n"},
        {"trailer beyond what the file can hold",
         [](const std::string& p) {
             WriteGzip(p, {"abc"});
             SetTrailer(p, 0xFFFFFFF0u);
         },
         "rb", "\n[TODO/FIXME] (gzip) flength of 4294967280 does not match 0\n"},
        {"empty contents", [](const std::string& p) { WriteGzip(p, {""}); }, "rb",
         "\nSomething went wrong reading from " + name + " we got return value 0\n"},
        {"gzip reader refuses the open mode", [](const std::string& p) { WriteGzip(p, {"abc"}); }, "",
         "\nArgh, failed to open " + name + "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                PrepareWitness();
                c.make(name);
                DataFile::GetGzipFile(name, c.mode, false);
            },
            ::testing::ExitedWithCode(1),
            AllOf(HasSubstr("Error in file src/util/data/data.cpp:"), HasSubstr(c.message)))
            << c.what;
    }
}

using LoadingScreenTest = DataFileTest;

// Forced calls step regardless of time and restart the wait. The forced steps land at +10, so +39
// more is 49 ms after the first step but only 39 after the last, and nothing happens; +1 more
// reaches 40 and steps.
TEST_F(LoadingScreenTest, StepsAtMostEvery40MsUnlessForced) {
    uint64_t now = os::GetTickCount64();
    os::ClockSource clock;
    // The clock source is replaced with one that returns now, so the test moves time by hand.
    clock.tick_count_ms = [&now] { return now; };
    os::SetClockSource(clock);
    UpdateLoadingScreen(1.0f, false);
    now += 10;
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 1);
    UpdateLoadingScreen(0.5f, true);
    UpdateLoadingScreen(0.4f, true);
    EXPECT_EQ(loading_progress_count, 3);
    now += 39;
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 3);
    now += 1;
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 4);
}

// Outside read mode the counter runs up to 499 and wraps: 498, 499, then 0. In read mode it is set
// to the number of used entries, 2 of 3 here. Once loading is finished a call changes nothing,
// even when forced and with a third entry now used.
TEST_F(LoadingScreenTest, CountsUsedEntriesInReadModeAndCyclesOtherwise) {
    loading_progress_count = 498;
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 499);
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 0);

    datafile_mode = 1;
    datafile_entries = {{"a", {}, true}, {"b", {}, false}, {"c", {}, true}};
    UpdateLoadingScreen(1.0f, false);
    EXPECT_EQ(loading_progress_count, 2);

    datafile_init_finished = true;
    datafile_entries[1].used = true;
    UpdateLoadingScreen(1.0f, true);
    EXPECT_EQ(loading_progress_count, 2);
}

}  // namespace
