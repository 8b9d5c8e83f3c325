/*
 * Fixture for tests of data-file reading. Each test gets a fresh, empty folder beside the test
 * binary as its working directory, with the data-file globals reset, a fake clock installed and
 * std::cout captured into a log. TearDown restores the stream, the clock and the directory, then
 * deletes the folder. The helpers read, write and list files in that folder, and Logged returns
 * the log with its clock stamps removed.
 */
#include "support/data_file_fixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "quellsystem/quellsystem.h"
#include "support/message_box_recorder.h"
#include "system/os_linux/clock.h"
#include "util/data/data.h"
#include "util/data/loading_screen.h"

namespace {

std::filesystem::path TestFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized test names contain '/', which would otherwise make nested folders; for example
    // "Inst/Suite.Case/0" becomes "Inst_Suite.Case_0".
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data_file_tests" / name;
}

}  // namespace

void DataFileTest::SetUp() {
    // As in the program, the run's record exists before the first file is read.
    CreateRunSettings(9, 0);
    // The globals are reset so a test does not see entries or progress left by the test before it.
    datafile_mode = 0;
    datafile_entries.clear();
    datafile_requested_files.clear();
    datafile_init_finished = false;
    datafile_read_done = false;
    loading_progress_count = 0;
    // Every reading of the clock is an hour after the one before, across all tests of the process:
    // each loading-screen step is due, also after a test that ran its own clock for a while.
    os::ClockSource clock;
    clock.tick_count_ms = [] {
        // The static counter is shared by every fixture in the process; its first reading is
        // 3,600,000.
        static uint64_t now_ms = 0;
        return now_ms += 3600 * 1000;
    };
    // A zeroed local time gives the stamp "[00:00:00:000] " that Logged strips.
    clock.local_time = [] { return os::SYSTEMTIME{}; };
    os::SetClockSource(clock);

    _folder = TestFolder();
    // Removing the folder first clears anything left by an earlier run that did not reach
    // TearDown.
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    _saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(_folder);
    // The old buffer is kept so TearDown can restore std::cout before the log stream is destroyed.
    _saved_cout = std::cout.rdbuf(_log.rdbuf());
}

void DataFileTest::TearDown() {
    std::cout.rdbuf(_saved_cout);
    os::ResetClockSource();
    std::filesystem::current_path(_saved_cwd);
    std::filesystem::remove_all(_folder);
}

// The stamp is removed only at the start of a line; other lines, and a last line with no newline,
// are kept whole.
std::string DataFileTest::Logged() const {
    // Every line starts with the stamp of the fixed clock.
    const std::string stamp = "[00:00:00:000] ";
    std::string text = _log.str();
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The line's end includes its newline, so the joined lines keep their line breaks.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        // rfind with a start position of 0 tests whether the line starts with the stamp.
        if (line.rfind(stamp, 0) == 0) line.erase(0, stamp.size());
        lines += line;
        start = end;
    }
    return lines;
}

std::string DataFileTest::Path(const std::string& name) const { return (_folder / name).string(); }

void DataFileTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DataFileTest::ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> DataFileTest::FolderContents() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(_folder)) {
        names.push_back(item.path().filename().string());
    }
    // Sorting is needed because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives std::cout back its own buffer, so output no longer goes to the log, then sends stdout and
// message-box reports to stderr.
void DataFileTest::PrepareWitness() {
    std::cout.rdbuf(_saved_cout);
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

// Converts byte for byte, so embedded NULs are kept; AsBytes below does the same in reverse.
std::string AsString(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<char> AsBytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }
