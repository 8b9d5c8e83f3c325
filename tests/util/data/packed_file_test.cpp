/*
 * Checks the packed data file format from end to end. A writer stores each entry of
 * datafile_entries as a chunk and compresses the whole chunk sequence with zlib behind a 24-byte
 * header, and a reader restores the entries from such a file. The helpers build files by hand from
 * little-endian fields, chunks and a header around a compressed sequence, so the reader can be fed
 * damaged input; they also decompress what the writer produced so its bytes can be checked.
 * Reading and writing each act only in their own value of datafile_mode, and reading acts only
 * while datafile_read_done is clear. Failures end the process with exit code 1, which the death
 * tests catch in child processes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fmt/format.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "support/data_file_fixture.h"
#include "util/data/data.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// The lowest byte comes first, so 0x01020304 gives the bytes 04 03 02 01.
std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A chunk is the magic (six characters in every call here), then the name length and the data
// length as four bytes each, then the name and the data, so even an empty name and empty data take
// 14 bytes.
std::string Chunk(const std::string& magic, const std::string& name, const std::string& data) {
    return magic + Le32(static_cast<uint32_t>(name.size())) + Le32(static_cast<uint32_t>(data.size())) + name + data;
}

std::string Compressed(const std::string& bytes) {
    // compressBound gives the largest size compress can produce for this input; compress then
    // lowers size to the bytes it actually wrote, and the resize keeps just those.
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       bytes.size()),
              Z_OK);
    out.resize(size);
    return out;
}

std::string Uncompressed(const std::string& stream, size_t size) {
    std::string out(size, '\0');
    // This starts as the buffer size and uncompress sets it to the bytes produced, so a stream
    // that yields fewer bytes than expected fails the second check.
    uLongf produced = size;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &produced, reinterpret_cast<const Bytef*>(stream.data()),
                         stream.size()),
              Z_OK);
    EXPECT_EQ(produced, size);
    return out;
}

// A packed file with the given header fields around a chunk sequence.
std::string Packed(const std::string& sequence, uint32_t stated_size, char major = 2, char minor = 0) {
    // The 18 characters of the name, one byte each for the major and minor version, and four bytes
    // of stated size make 24 bytes before the zlib stream; the stated size is a separate argument
    // so tests can make it disagree with the sequence.
    return std::string("Quelmark Data File") + major + minor + Le32(stated_size) + Compressed(sequence);
}

// This form states the true size and uses the default format 2.0.
std::string Packed(const std::string& sequence) { return Packed(sequence, static_cast<uint32_t>(sequence.size())); }

// Runs work in a process of its own whose files cannot grow beyond limit bytes, and ends this
// process with its exit code. The work's standard output and error reach standard error here
// through a pipe, so the limit does not cut the witness short.
[[noreturn]] void RunWithFileSizeLimit(rlim_t limit, const std::function<void()>& work) {
    // Flushing before fork keeps buffered output from being written by both processes.
    std::cout.flush();
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) _exit(99);
    const pid_t pid = fork();
    if (pid == 0) {
        // The child keeps only the write end of the pipe, and after the dup2 calls standard output
        // and standard error are its only writers.
        close(pipe_fds[0]);
        dup2(pipe_fds[1], STDOUT_FILENO);
        dup2(pipe_fds[1], STDERR_FILENO);
        close(pipe_fds[1]);
        // Writes past the limit fail with EFBIG instead of raising a signal.
        signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are equal, so the work cannot raise the limit again.
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        work();
        // Reached only when work returns normally; a fatal error inside work exits first with its
        // own code.
        _exit(0);
    }
    // The parent closes its own write end so that read returns 0 once the child's copies are
    // closed, which ends the loop.
    close(pipe_fds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        if (write(STDERR_FILENO, buffer, static_cast<size_t>(got)) != got) break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal is reported as 98, so the death test's check for exit code 1 fails
    // instead of passing.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
}

using PackedFileTest = DataFileTest;
using PackedFileDeathTest = DataFileTest;

TEST_F(PackedFileTest, WriterStoresTheChunkBytesOfEachEntry) {
    // Mode 2 is the only mode in which Write acts, as WriteActsOnlyInWriteMode shows.
    datafile_mode = 2;
    datafile_entries = {{"a.txt", AsBytes("abc"), false}, {"b", {}, false}};
    DataFile::Write("data.qmk");

    const std::string file = ReadFile("data.qmk");
    ASSERT_GE(file.size(), 24u);
    // Only the header is compared byte for byte; the stream after byte 24 depends on zlib and is
    // checked by decompressing it.
    EXPECT_EQ(file.substr(0, 24), std::string("Quelmark Data File\x02\x00\x25\x00\x00\x00", 24));
    // Each chunk is 14 header bytes plus its name and data: 14 + 5 + 3 = 22 for a.txt and 14 + 1 +
    // 0 = 15 for b, 37 in all.
    const std::string expected = std::string("QMKDFC\x05\x00\x00\x00\x03\x00\x00\x00", 14) + "a.txt" + "abc" +
                                 std::string("QMKDFC\x01\x00\x00\x00\x00\x00\x00\x00", 14) + "b";
    ASSERT_EQ(expected.size(), 37u);
    EXPECT_EQ(Uncompressed(file.substr(24), 37), expected);
    // Only the finished file is left in the folder, with no temporary file beside it.
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.qmk"});

    // The compressed size comes from zlib, so the expected log is built from it; the rate line is
    // the lost bytes as a percentage of the 37 original bytes.
    const int64_t compressed = static_cast<int64_t>(file.size()) - 24;
    EXPECT_EQ(Logged(), fmt::format("Writing datafile data.qmk\n"
                                    "..file: a.txt, 3 bytes\n"
                                    "..file: b, 0 bytes\n"
                                    "Compressing zlib...\n"
                                    "---> zlib compressed: {} bytes\n"
                                    "Done writing datafile 'data.qmk' of 0.00 MB!\n"
                                    " ..original file size:         37 bytes\n"
                                    " ..compressed file size:{:9} bytes\n"
                                    " ..lost in compression: {:9} bytes\n"
                                    " ..compression rate:    {:9}%\n",
                                    compressed, compressed, 37 - compressed, (37 - compressed) * 100.0f / 37.0f));
}

TEST_F(PackedFileTest, ReadingWhatWasWrittenGivesTheSameEntries) {
    std::string binary;
    // Each 256-byte block repeats the one before it shifted by one, so the pattern only recurs
    // after 65536 bytes, and 70000 goes past that.
    for (int i = 0; i < 70000; ++i) binary += static_cast<char>(i * 7 + i / 256);
    // The entries cover a name used twice, an empty entry, backslashes, spaces and zero bytes
    // inside the data; the round trip must keep all of them, in order.
    const std::vector<DataFileEntry> written = {
        {"data/common/shaders/quad.vert", AsBytes(std::string("void main() {}\n\0", 16)), false},
        {"data/empty", {}, false},
        {"data\\back\\slash.png", AsBytes(binary), false},
        // Spaces belong to the name: a model file is named "Woofer Planet 5.glb".
        {"data/models/quelmark/ko22_zell/Woofer Planet 5.glb", AsBytes("glTF"), false},
        {"data/common/shaders/quad.vert", AsBytes("again"), false},
        {"Z", AsBytes(std::string(3, '\0')), false},
    };
    datafile_mode = 2;
    datafile_entries = written;
    DataFile::Write("data.qmk");
    // Clearing makes sure the entries compared below come from the file and not from the write.
    datafile_entries.clear();

    datafile_mode = 1;
    DataFile::Read("data.qmk");
    // Both entries with the duplicate name are kept: six written, six read.
    ASSERT_EQ(datafile_entries.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(datafile_entries[i].name, written[i].name);
        EXPECT_EQ(datafile_entries[i].data, written[i].data);
        EXPECT_FALSE(datafile_entries[i].used);
    }
    // A text file keeps its terminating zero also for a reader that asks for binary bytes.
    EXPECT_EQ(DataFile::GetFile("data\\back\\slash.png", "rb", false), AsBytes(binary));
    EXPECT_EQ(DataFile::GetFile("data/models/quelmark/ko22_zell/Woofer Planet 5.glb", "rb", false), AsBytes("glTF"));
    EXPECT_THROW(DataFile::GetFile("data/common/shaders/quad.vert", "rt", true), std::runtime_error);
}

TEST_F(PackedFileTest, ReadActsOnceAndOnlyInReadMode) {
    // The file holds one valid chunk, so any read that acts yields exactly one entry.
    WriteFile("data.qmk", Packed(Chunk("QMKDFC", "a", "1")));
    datafile_mode = 0;
    DataFile::Read("data.qmk");
    // The entries are still empty after this read; only once datafile_read_done is cleared below
    // does a read load the file.
    datafile_mode = 1;
    DataFile::Read("data.qmk");
    EXPECT_TRUE(datafile_entries.empty());

    datafile_read_done = false;
    DataFile::Read("data.qmk");
    // The second call adds nothing, so the count stays at one, and a successful read logs nothing.
    DataFile::Read("data.qmk");
    EXPECT_EQ(datafile_entries.size(), 1u);
    EXPECT_TRUE(datafile_read_done);
    EXPECT_EQ(Logged(), "");
}

TEST_F(PackedFileTest, WriteActsOnlyInWriteMode) {
    datafile_entries = {{"a", AsBytes("1"), false}};
    // Every mode except 2 is tried, and none of them may create the file or log anything.
    for (const int32_t mode : {0, 1, 3}) {
        datafile_mode = mode;
        DataFile::Write("data.qmk");
    }
    EXPECT_TRUE(FolderContents().empty());
    EXPECT_EQ(Logged(), "");
}

TEST_F(PackedFileDeathTest, DamagedFilesEndTheRun) {
    // The first chunk's data is 524288 bytes, half a megabyte, and the message about the bad
    // second chunk reports it as 0.5 MB already read.
    const std::string two_chunks = Chunk("QMKDFC", "a", std::string(524288, 'x')) + Chunk("QMKDFX", "b", "2");
    // 14 + 4 + 4 = 22 bytes, the size several cases state in the header.
    const std::string one_chunk = Chunk("QMKDFC", "name", "data");
    struct Case {
        std::string contents;
        std::string message;
    };
    // The cases follow the reader's order of checks: the file length, the 18-byte name, the two
    // version bytes, the stated size, the stream, and then the chunk bounds. A stated size of 23
    // against 22 real bytes is refused, and so is 21, which leaves zlib too small a buffer
    // (Z_BUF_ERROR, -5). The last two cases use lengths near 2^32: a name length of 0xFFFFFFFF
    // alone, and 2 + 0xFFFFFFFE, which wraps to 0 in 32-bit arithmetic; both must still be refused
    // as reaching past the data.
    const Case cases[] = {
        {"", "Negative or zero file length: 0"},
        {"Quelmark", "Failed to read header!"},
        {"Quelmark Data Fil\x01\x02", "Unrecognized datafile header: Quelmark Data Fil\\x01"},
        {std::string("Quelmark\0Data File", 18) + "\x02", "Unrecognized datafile header: Quelmark\\x00Data File"},
        {"Quelmark Data File", "Failed to read major version!"},
        {"Quelmark Data File\x02", "Failed to read minor version!"},
        {Packed(one_chunk, 22, 2, 1), "Expected datafile format 2.0, got 2.1"},
        {Packed(one_chunk, 22, 3, 0), "Expected datafile format 2.0, got 3.0"},
        {std::string("Quelmark Data File\x02\x00\x16\x00", 22), "Failed to read uncompressed size!"},
        {std::string("Quelmark Data File\x02\x00\x16\x00\x00\x00", 24),
         "Failed to read 0 bytes from " + std::string("data.qmk")},
        {Packed(one_chunk, 23), "destLen 22 is not equal to 23, which is surprising"},
        {Packed(one_chunk, 21), "Failed to decompress data file data.qmk: zlib error -5"},
        {std::string("Quelmark Data File\x02\x00\x16\x00\x00\x00", 24) + "garbage!", "destLen 0 is not equal to 22"},
        {Packed(one_chunk, 0xFFFFFFFFu), "Uncompressed size 4294967295 cannot come from "},
        {Packed(two_chunks), "Unrecognized chunk header: QMKDFX\nRead 1 chunks, 0.5 MB before this"},
        {Packed("QMKDFC\x01"), "Chunk 0 at offset 0 reaches past the end of the 7 bytes of data"},
        {Packed(one_chunk + "QMKDFC" + Le32(1) + Le32(0)), "Chunk 1 at offset 22 reaches past the end of the 36 bytes"},
        {Packed("QMKDFC" + Le32(0xFFFFFFFFu) + Le32(0) + "abc"), "Chunk 0 at offset 0 reaches past the end"},
        {Packed("QMKDFC" + Le32(2) + Le32(0xFFFFFFFEu) + "abcd"), "Chunk 0 at offset 0 reaches past the end"},
    };
    for (const Case& c : cases) {
        // Each case runs in a child process that writes the file and reads it; the output must
        // name data.cpp and place the expected message right after a colon and a newline.
        EXPECT_EXIT(
            {
                PrepareWitness();
                WriteFile("data.qmk", c.contents);
                datafile_mode = 1;
                DataFile::Read("data.qmk");
            },
            ::testing::ExitedWithCode(1),
            AllOf(HasSubstr("Error in file src/util/data/data.cpp:"), HasSubstr(":\n" + c.message)))
            << c.message;
    }
    // A missing file is reported first by the file layer, with the system's error text, and then
    // by the reader.
    EXPECT_EXIT(
        {
            PrepareWitness();
            datafile_mode = 1;
            DataFile::Read("missing.qmk");
        },
        ::testing::ExitedWithCode(1),
        ::testing::ContainsRegex("File 'missing.qmk' cannot be opened: No such file or directory\n"
                                 ".*Error in file .*:\nFailed to open data file missing.qmk for reading.\n"));
}

TEST_F(PackedFileDeathTest, ReadRefusesFilesOfTwoGigabytesAndMore) {
    // 0x80000000 bytes is 2147483648, one more than the largest signed 32-bit value, and the
    // reader reports it with the same message as an empty file.
    EXPECT_EXIT(
        {
            PrepareWitness();
            WriteFile("data.qmk", Packed(Chunk("QMKDFC", "a", "1")));
            std::filesystem::resize_file("data.qmk", 0x80000000ull);
            datafile_mode = 1;
            DataFile::Read("data.qmk");
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nNegative or zero file length: 2147483648\n"));
}

TEST_F(PackedFileDeathTest, WriterRefusesAnEmptyNameAndAFolderItCannotWriteTo) {
    // The valid first entry is logged before the empty name stops the write.
    const std::vector<DataFileEntry> entries = {{"a", AsBytes("1"), false}, {"", AsBytes("2"), false}};
    EXPECT_EXIT(
        {
            PrepareWitness();
            datafile_mode = 2;
            datafile_entries = entries;
            DataFile::Write("data.qmk");
        },
        ::testing::ExitedWithCode(1),
        AllOf(HasSubstr("..file: a, 1 bytes\n"), HasSubstr(":\nData filename is empty!\n")));
    // The failed write leaves no file behind, not even a partial one.
    EXPECT_TRUE(FolderContents().empty());
    EXPECT_EXIT(
        {
            PrepareWitness();
            datafile_mode = 2;
            DataFile::Write("no/such/folder/data.qmk");
        },
        ::testing::ExitedWithCode(1), HasSubstr(":\nFailed to open data file no/such/folder/data.qmk for writing\n"));
}

TEST_F(PackedFileDeathTest, FailedWritesKeepThePreviousFile) {
    struct Case {
        rlim_t file_size_limit;
        const char* message;
    };
    // Each limit is the byte offset of a header field: 0 comes before the 18-byte name, 18 before
    // the major byte, 19 before the minor byte, 20 before the 4-byte size and 24 before the
    // compressed stream. The write therefore fails at exactly that field.
    const Case cases[] = {
        {0, "Failed to write header!"},         {18, "Failed to write major version!"},
        {19, "Failed to write minor version!"}, {20, "Failed to write total chunk data size!"},
        {24, "Failed to write file contents!"},
    };
    for (const Case& c : cases) {
        // This runs inside the death test's child; the previous file is written before the limit
        // applies.
        const auto write_with_limit = [this, &c] {
            PrepareWitness();
            WriteFile("data.qmk", "the previous data file");
            datafile_mode = 2;
            datafile_entries = {{"a", AsBytes("1"), false}};
            RunWithFileSizeLimit(c.file_size_limit, [] { DataFile::Write("data.qmk"); });
        };
        EXPECT_EXIT(write_with_limit(), ::testing::ExitedWithCode(1), HasSubstr(std::string(":\n") + c.message + "\n"))
            << c.message;
        // Read from the parent afterwards, the file shows that the failed write replaced nothing.
        EXPECT_EQ(ReadFile("data.qmk"), "the previous data file") << c.message;
        EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.qmk"}) << c.message;
    }
}

}  // namespace
