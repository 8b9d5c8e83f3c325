/*
 * Tests the setup dialog in two ways: the byte layout and growth of the in-memory dialog template,
 * and the dialog's behaviour when a recorder plays scripted user steps and records what was shown.
 * The fixture creates run settings and installs a fake display-mode source before each test, then
 * removes it afterwards. The tests check how the resolution, anti-aliasing and check-box controls
 * are filled from the settings and written back, and which button or key ends the dialog with
 * which result. They also cover exporting an mp3 from a packed data file, and the asserts that end
 * the run on unreadable input.
 */
#include "system/os_linux/setup_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "quellsystem/quellsystem.h"
#include "support/dialog_recorder.h"
#include "support/message_box_recorder.h"
#include "system/os_linux/display_mode.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/message_queue.h"
#include "util/data/data.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct Mode {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
};

// Sizes repeat at two depths (1920x1080, 1024x768) and come out of order, so the resolution list
// test can show that each size appears once and in numeric order.
const std::vector<Mode> kDesktopModes = {
    {1920, 1080, 32}, {1920, 1080, 16}, {640, 480, 32}, {1280, 1024, 32},
    {1280, 720, 32},  {800, 600, 32},   {1024, 768, 16}, {1024, 768, 32},
};

void UseModes(std::vector<Mode> modes) {
    // The lambda owns its copy of the modes, so the source stays valid after the caller's vector
    // is gone. An index outside the list answers false, which is also how an empty list reports no
    // mode at all in the fatal test.
    os::SetDisplayModeSource([modes = std::move(modes)](int index, os::DEVMODE* mode) {
        if (index < 0 || static_cast<size_t>(index) >= modes.size()) return false;
        mode->dmPelsWidth = modes[index].width;
        mode->dmPelsHeight = modes[index].height;
        mode->dmBitsPerPel = modes[index].bits;
        return true;
    });
}

// Each test starts from the shipped production's settings and the desktop's modes.
class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fresh settings for every test, because the dialog writes the chosen values back into
        // them.
        CreateRunSettings(9, DataFileModeRead);
        UseModes(kDesktopModes);
    }
    // Removes the fake mode source, so no later test sees this fixture's lambda.
    void TearDown() override { os::SetDisplayModeSource(nullptr); }

    static RunSettings& Settings() { return GetRunSettings(); }
};

// The user's steps, then "&Run".
DialogRecorder::Script Then(std::function<void(os::HWND)> steps) {
    // Running the steps first and then clicking Run ends the dialog through Run, so the values it
    // stores can be checked afterwards.
    return [steps = std::move(steps)](os::HWND dialog) {
        steps(dialog);
        os::ClickDialogControl(os::GetDlgItem(dialog, kSetupDialogRun));
    };
}

// No steps at all: shows what the dialog displays at start and what it stores for its initial
// selections.
DialogRecorder::Script PressRun() { return Then([](os::HWND) {}); }

// A template read back as the dialog manager finds it in memory.
class TemplateWalker {
public:
    explicit TemplateWalker(const unsigned char* bytes) : _bytes(bytes) {}
    template <typename T>
    T Take() {
        T value;
        // memcpy reads a value at any offset, even where the bytes are not aligned for T.
        std::memcpy(&value, _bytes + _offset, sizeof value);
        _offset += sizeof value;
        return value;
    }
    std::string TakeWide() {
        std::string text;
        // Reads 16-bit units up to the terminating zero and keeps only the low byte of each, which
        // is enough for the ASCII texts compared here.
        for (uint16_t unit = Take<uint16_t>(); unit != 0; unit = Take<uint16_t>()) text.push_back(static_cast<char>(unit));
        return text;
    }
    size_t Offset() const { return _offset; }
    // Rounds up to a multiple of four: an offset of 37 becomes 40, and 40 stays 40.
    void AlignTo4() { _offset = (_offset + 3) / 4 * 4; }

private:
    const unsigned char* _bytes;
    size_t _offset = 0;
};

struct ItemRow {
    const char* class_name;
    const char* title;  // nullptr: the ordinal 0
    uint16_t id;
    int x, y, cx, cy;
    unsigned style;
};

constexpr unsigned kChildVisible = os::WS_CHILD | os::WS_VISIBLE;
// The expected items in template order; the shown-controls test compares the dialog's controls
// against this table index by index.
const ItemRow kItems[] = {
    {"STATIC", "Choose resolution", 0, 5, 5, 65, 10, kChildVisible},
    {"COMBOBOX", nullptr, 100, 75, 5, 55, 500, kChildVisible | os::WS_TABSTOP | os::CBS_DROPDOWNLIST},
    {"STATIC", "Anti-aliasing", 0, 5, 20, 65, 10, kChildVisible},
    {"COMBOBOX", nullptr, 102, 75, 20, 55, 500, kChildVisible | os::WS_TABSTOP | os::CBS_DROPDOWNLIST},
    {"BUTTON", "&Run", 1, 5, 35, 30, 10, kChildVisible | os::WS_TABSTOP | os::BS_DEFPUSHBUTTON},
    {"BUTTON", "Get &avi", 106, 40, 35, 30, 10, kChildVisible | os::WS_TABSTOP | os::WS_DISABLED},
    {"BUTTON", "&Fullscreen", 101, 75, 35, 55, 10, kChildVisible | os::WS_TABSTOP | os::BS_AUTOCHECKBOX},
    {"BUTTON", "&Quit", 2, 5, 45, 30, 10, kChildVisible | os::WS_TABSTOP},
    {"BUTTON", "Get &mp3", 105, 40, 45, 30, 10, kChildVisible | os::WS_TABSTOP},
    {"BUTTON", "&Vsync enable", 103, 75, 45, 55, 10, kChildVisible | os::WS_TABSTOP | os::BS_AUTOCHECKBOX},
};

TEST(SetupDialogTemplateTest, HeaderAndTenItemsOnFourByteBoundaries) {
    const DialogTemplateBuilder builder = BuildSetupDialogTemplate("Go Live");
    TemplateWalker walker(builder.Bytes());
    const auto header = walker.Take<os::DLGTEMPLATE>();
    EXPECT_EQ(header.style, os::WS_POPUP | os::WS_CAPTION | os::WS_SYSMENU | os::WS_MINIMIZEBOX | os::DS_MODALFRAME);
    EXPECT_EQ(header.dwExtendedStyle, os::WS_EX_CONTROLPARENT);
    // The header's item count must match the ten rows of the table.
    EXPECT_EQ(header.cdit, std::size(kItems));
    EXPECT_EQ((std::vector<int>{header.x, header.y, header.cx, header.cy}), (std::vector<int>{300, 300, 135, 65}));
    EXPECT_EQ(walker.Take<uint16_t>(), 0);  // menu
    EXPECT_EQ(walker.Take<uint16_t>(), 0);  // class
    // The caption follows the menu and class words as a zero-terminated wide string.
    EXPECT_EQ(walker.TakeWide(), "Go Live");

    for (const ItemRow& row : kItems) {
        SCOPED_TRACE(row.title ? row.title : row.class_name);
        // Each item starts on a 4-byte boundary, preceded by fewer than four padding bytes, all of
        // them zero.
        const size_t before = walker.Offset();
        walker.AlignTo4();
        EXPECT_LT(walker.Offset() - before, 4u);
        for (size_t i = before; i < walker.Offset(); ++i) EXPECT_EQ(builder.Bytes()[i], 0) << "padding";
        const auto item = walker.Take<os::DLGITEMTEMPLATE>();
        EXPECT_EQ(item.style, row.style);
        EXPECT_EQ(item.dwExtendedStyle, 0u);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ((std::vector<int>{item.x, item.y, item.cx, item.cy}), (std::vector<int>{row.x, row.y, row.cx, row.cy}));
        EXPECT_EQ(walker.TakeWide(), row.class_name);
        if (row.title) {
            EXPECT_EQ(walker.TakeWide(), row.title);
        } else {
            // The 0xFFFF marker means an ordinal follows instead of a title string; here that
            // ordinal is 0, for the combo boxes.
            EXPECT_EQ(walker.Take<uint16_t>(), 0xFFFF);
            EXPECT_EQ(walker.Take<uint16_t>(), 0);
        }
        // A zero word means the item carries no creation data.
        EXPECT_EQ(walker.Take<uint16_t>(), 0);  // creation data
    }
    // The builder's size includes the padding after the last item.
    walker.AlignTo4();
    EXPECT_EQ(walker.Offset(), builder.Size());
    // The shipped template fits in the initial buffer, so no growth took place.
    EXPECT_EQ(builder.Capacity(), DialogTemplateBuilder::kInitialCapacity);
    EXPECT_EQ(builder.Free(), builder.Capacity() - builder.Size());
}

TEST(SetupDialogTemplateTest, GrowsByDoublingAndKeepsWhatItHolds) {
    // A minimal header with the caption "t", so the item sizes decide the growth.
    DialogTemplateBuilder builder(os::WS_POPUP, 0, 0, 0, 10, 10, "t");
    // Each item takes 1836 bytes: the third no longer fits into 4096, the fifth not into 8192.
    const std::string long_title(900, 'a');
    for (int i = 0; i < 10; ++i) {
        AddDialogItem(builder, long_title.c_str(), static_cast<uint16_t>(i), "STATIC", 0, 0, 0, 1, 1);
        if (i == 1) {
            EXPECT_EQ(builder.Capacity(), DialogTemplateBuilder::kInitialCapacity);
        } else if (i == 2) {
            EXPECT_EQ(builder.Capacity(), 2 * DialogTemplateBuilder::kInitialCapacity);
        }
    }
    // Ten items need more than 18360 bytes, which is beyond four times the initial capacity, so
    // the buffer doubles once more, to eight times.
    EXPECT_EQ(builder.Capacity(), 8 * DialogTemplateBuilder::kInitialCapacity);
    EXPECT_EQ(builder.Template()->cdit, 10);
    EXPECT_EQ(builder.Free(), builder.Capacity() - builder.Size());
    TemplateWalker walker(builder.Bytes());
    walker.Take<os::DLGTEMPLATE>();
    // One 32-bit read skips the menu and class words together.
    walker.Take<uint32_t>();
    EXPECT_EQ(walker.TakeWide(), "t");
    for (int i = 0; i < 10; ++i) {
        walker.AlignTo4();
        // After every reallocation each item is still in place with its id, class and full title,
        // so growing copies what the buffer already held.
        EXPECT_EQ(walker.Take<os::DLGITEMTEMPLATE>().id, i);
        EXPECT_EQ(walker.TakeWide(), "STATIC");
        EXPECT_EQ(walker.TakeWide(), long_title);
        walker.Take<uint16_t>();
    }
}

TEST_F(SetupDialogTest, ShowsTheTemplatesControlsWithRunFocusedAndGetAviDisabled) {
    DialogRecorder recorder(PressRun());
    // The script clicks Run, so the dialog returns the Run result.
    EXPECT_EQ(ShowSetupDialog(nullptr), kSetupDialogRun);
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    const DialogRecorder::Shown& shown = recorder.Dialogs()[0];
    EXPECT_EQ(shown.title, "Go Live");
    EXPECT_EQ(shown.focus_id, kSetupDialogRun);
    ASSERT_EQ(shown.controls.size(), std::size(kItems));
    for (size_t i = 0; i < std::size(kItems); ++i) {
        const DialogRecorder::Control& control = shown.controls[i];
        EXPECT_EQ(control.class_name, kItems[i].class_name);
        EXPECT_EQ(control.id, kItems[i].id);
        EXPECT_EQ(control.text, kItems[i].title ? kItems[i].title : "");
        // Get avi is the only control that starts disabled.
        EXPECT_EQ(control.enabled, kItems[i].id != kSetupGetAvi) << control.text;
    }
    EXPECT_EQ(shown.ById(kSetupFullscreenCheck).kind, os::ControlKind::CheckBox);
    EXPECT_EQ(shown.ById(kSetupGetMp3).kind, os::ControlKind::PushButton);
    // The dialog window is destroyed exactly once after it ends.
    EXPECT_EQ(recorder.Destroyed(), 1);
}

TEST_F(SetupDialogTest, ResolutionListHasEachSizeOnceInNumericOrder) {
    DialogRecorder recorder(PressRun());
    ShowSetupDialog(nullptr);
    EXPECT_THAT(recorder.Dialogs()[0].ById(kSetupResolutionList).items,
                ElementsAre("640x480", "800x600", "1024x768", "1280x720", "1280x1024", "1920x1080"));

    // A width of 2147483648 does not fit a signed 32-bit int. Sorting it after 640 shows that
    // sizes are compared as unsigned, and its two depths merge into one entry.
    UseModes({{2147483648u, 1, 32}, {640, 480, 32}, {2147483648u, 1, 16}});
    DialogRecorder unsigned_sizes(PressRun());
    ShowSetupDialog(nullptr);
    EXPECT_THAT(unsigned_sizes.Dialogs()[0].ById(kSetupResolutionList).items, ElementsAre("640x480", "2147483648x1"));
}

TEST_F(SetupDialogTest, ResolutionSelectionFollowsTheSettingsAndIsStored) {
    struct Case {
        int32_t width, height;
        int selected;
        int32_t stored_width, stored_height;
    };
    const Case cases[] = {
        {-1, -1, 5, 1920, 1080},   // the largest mode
        {1024, 768, 2, 1024, 768},
        {999, 999, 0, 640, 480},   // no such mode: the first entry
        {1280, -1, 5, 1920, 1080},
        {-1, 720, 5, 1920, 1080},
    };
    // Only Run is pressed, so the stored size is whatever entry the dialog selected at start. A
    // width or height of -1 selects the largest mode (index 5), while a size that is not offered
    // selects the first entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Settings().width = c.width;
        Settings().height = c.height;
        DialogRecorder recorder(PressRun());
        ShowSetupDialog(nullptr);
        EXPECT_EQ(recorder.Dialogs()[0].ById(kSetupResolutionList).selection, c.selected);
        EXPECT_EQ(Settings().width, c.stored_width);
        EXPECT_EQ(Settings().height, c.stored_height);
    }
}

TEST_F(SetupDialogTest, ChoosingAResolutionStoresIt) {
    DialogRecorder recorder(Then([](os::HWND dialog) {
        // In the sorted list, index 3 is 1280x720, after 640x480, 800x600 and 1024x768.
        os::SelectDialogItem(os::GetDlgItem(dialog, kSetupResolutionList), 3);
    }));
    ShowSetupDialog(nullptr);
    EXPECT_EQ(Settings().width, 1280);
    EXPECT_EQ(Settings().height, 720);
}

TEST_F(SetupDialogTest, AnEntryTooLongForTheTextBufferIsNotCopied) {
    DialogRecorder recorder(Then([](os::HWND dialog) {
        const os::HWND list = os::GetDlgItem(dialog, kSetupResolutionList);
        // The entry is longer than the dialog's text buffer, so it is not copied, and the size
        // stays at 1920x1080 from the initial selection.
        const std::string huge = "1x" + std::string(700, '7');
        const auto index = os::SendMessage(list, os::CB_ADDSTRING, 0, reinterpret_cast<os::LPARAM>(huge.c_str()));
        os::SelectDialogItem(list, static_cast<int>(index));
    }));
    ShowSetupDialog(nullptr);
    EXPECT_EQ(Settings().width, 1920);
    EXPECT_EQ(Settings().height, 1080);
}

TEST_F(SetupDialogTest, SampleListShowsAndStoresTheCount) {
    struct Case {
        int32_t samples;
        int selected;
        int32_t stored;
    };
    // Counts 1, 2, 4, 8 and 16 sit at indexes 0 to 4. A count that is not listed, such as 3 or 0,
    // selects the last entry, and 16 is stored.
    const Case cases[] = {{1, 0, 1}, {2, 1, 2}, {4, 2, 4}, {8, 3, 8}, {16, 4, 16}, {3, 4, 16}, {0, 4, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        Settings().samples = c.samples;
        DialogRecorder recorder(PressRun());
        ShowSetupDialog(nullptr);
        const DialogRecorder::Control& list = recorder.Dialogs()[0].ById(kSetupSamplesList);
        EXPECT_THAT(list.items, ElementsAre("None", "2x", "4x", "8x", "16x"));
        EXPECT_EQ(list.selection, c.selected);
        EXPECT_EQ(Settings().samples, c.stored);
    }
}

TEST_F(SetupDialogTest, ChoosingAnAntiAliasingEntryStoresItsCount) {
    // "None" at index 0 stores 1, "8x" at index 3 stores 8, and "2x" at index 1 stores 2.
    const std::pair<int, int32_t> choices[] = {{0, 1}, {3, 8}, {1, 2}};
    for (const auto& [index, stored] : choices) {
        SCOPED_TRACE(index);
        DialogRecorder recorder(Then([index](os::HWND dialog) {
            os::SelectDialogItem(os::GetDlgItem(dialog, kSetupSamplesList), index);
        }));
        ShowSetupDialog(nullptr);
        EXPECT_EQ(Settings().samples, stored);
    }
}

TEST_F(SetupDialogTest, CheckBoxesShowAndStoreTheFlags) {
    Settings().fullscreen = 0;
    Settings().vsync = 1;
    Settings().sync_client = 1;
    DialogRecorder shown_only(PressRun());
    ShowSetupDialog(nullptr);
    EXPECT_EQ(shown_only.Dialogs()[0].ById(kSetupFullscreenCheck).check, os::BST_UNCHECKED);
    EXPECT_EQ(shown_only.Dialogs()[0].ById(kSetupVsyncCheck).check, os::BST_CHECKED);
    // There is no sync-client check box: initialising reads its absence as unchecked.
    EXPECT_EQ(Settings().sync_client, 0);

    // Each click toggles an auto check box: full screen goes from 0 to 1 and vsync from 1 to 0.
    DialogRecorder toggled(Then([](os::HWND dialog) {
        os::ClickDialogControl(os::GetDlgItem(dialog, kSetupFullscreenCheck));
        os::ClickDialogControl(os::GetDlgItem(dialog, kSetupVsyncCheck));
    }));
    ShowSetupDialog(nullptr);
    EXPECT_EQ(Settings().fullscreen, 1);
    EXPECT_EQ(Settings().vsync, 0);
}

TEST_F(SetupDialogTest, ButtonsAndKeysEndTheDialogWithTheirResult) {
    struct Case {
        const char* name;
        std::function<void(os::HWND)> act;
        int result;
        bool avi_dump;
    };
    const Case cases[] = {
        {"Run", [](os::HWND d) { os::ClickDialogControl(os::GetDlgItem(d, kSetupDialogRun)); }, kSetupDialogRun, false},
        {"Quit", [](os::HWND d) { os::ClickDialogControl(os::GetDlgItem(d, kSetupDialogQuit)); }, kSetupDialogQuit, false},
        {"Escape", [](os::HWND d) { os::CancelDialog(d); }, kSetupDialogQuit, false},
        {"Enter", [](os::HWND d) { os::PressDialogDefault(d); }, kSetupDialogRun, false},
        {"Get avi, disabled, then Quit",
         [](os::HWND d) {
             // A click on the disabled Get avi button does nothing, so Quit is what ends the
             // dialog.
             os::ClickDialogControl(os::GetDlgItem(d, kSetupGetAvi));
             os::ClickDialogControl(os::GetDlgItem(d, kSetupDialogQuit));
         },
         kSetupDialogQuit, false},
        {"Get avi command",
         [](os::HWND d) { os::SendMessage(d, os::WM_COMMAND, os::MakeWParam(kSetupGetAvi, os::BN_CLICKED), 0); },
         kSetupDialogAvi, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so an avi_dump set by an earlier case cannot carry over.
        CreateRunSettings(9, DataFileModeRead);
        DialogRecorder recorder(c.act);
        EXPECT_EQ(ShowSetupDialog(nullptr), c.result);
        EXPECT_EQ(Settings().avi_dump, c.avi_dump);
    }
}

TEST_F(SetupDialogTest, FailsWithMinusOneWhenTheDialogCannotBeShown) {
    DialogRecorder recorder;
    // Creation fails with the error code the recorder sets. The dialog returns -1, the code stays
    // readable as the last error, and no dialog is recorded.
    recorder.FailCreation(6);
    EXPECT_EQ(ShowSetupDialog(nullptr), -1);
    EXPECT_EQ(os::GetLastError(), 6u);
    EXPECT_TRUE(recorder.Dialogs().empty());
}

// A packed data file with the given entries, written the way the program reads it.
void WritePackedFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string chunks;
    auto put32 = [&chunks](uint32_t value) {
        // Least significant byte first, whatever the host's byte order.
        for (int i = 0; i < 4; ++i) chunks.push_back(static_cast<char>(value >> (8 * i)));
    };
    for (const auto& [name, data] : entries) {
        // Each chunk is the marker, the name length, the data length, then the name and the data.
        chunks += "QMKDFC";
        put32(static_cast<uint32_t>(name.size()));
        put32(static_cast<uint32_t>(data.size()));
        chunks += name + data;
    }
    // compressBound gives the worst-case size; compress then replaces it with the actual size,
    // which the resize keeps.
    uLongf size = compressBound(chunks.size());
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(chunks.data()),
             chunks.size());
    compressed.resize(size);
    std::string file = "Quelmark Data File";
    file.push_back(2);
    file.push_back(0);
    // The uncompressed length follows the header, in the same byte order as the chunk fields.
    const uint32_t total = static_cast<uint32_t>(chunks.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(total >> (8 * i)));
    std::ofstream(path, std::ios::binary) << file << compressed;
}

// Runs the test in a fresh working folder with no data file read yet.
class SetupDialogExportTest : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        _previous = std::filesystem::current_path();
        // The process id in the folder name keeps concurrent test processes apart. The folder
        // becomes the working directory, since data.qmk is read from there and song.mp3 is
        // exported there.
        _folder = std::filesystem::temp_directory_path() / ("zorvane-setup-dialog-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
        ResetDataFile();
    }
    void TearDown() override {
        ResetDataFile();
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
        SetupDialogTest::TearDown();
    }
    static void ResetDataFile() {
        // Clears the data-file state the program keeps globally, so the file in this folder is
        // read and no earlier read leaks into later tests.
        datafile_entries.clear();
        datafile_read_done = false;
        datafile_mode = 0;
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _folder;
};

TEST_F(SetupDialogExportTest, GetMp3ReadsTheDataFileOnceAndExportsWhileTheDialogStaysOpen) {
    const std::string song = std::string("ID3\x03\0\xff\xfb", 7) + std::string(3000, '\x5a');
    WritePackedFile("data.qmk", {{"data/common/shaders/a.vs", "void main(){}"}, {"data/music/song.mp3", song}});
    MessageBoxRecorder boxes;
    DialogRecorder recorder(Then([](os::HWND dialog) {
        // Two exports, with the first file removed in between. Keeping exactly two entries shows
        // the data file was read only once, and each export shows its own message box.
        os::ClickDialogControl(os::GetDlgItem(dialog, kSetupGetMp3));
        std::filesystem::remove("song.mp3");
        os::ClickDialogControl(os::GetDlgItem(dialog, kSetupGetMp3));
    }));
    EXPECT_EQ(ShowSetupDialog(nullptr), kSetupDialogRun);

    std::ifstream exported("song.mp3", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}), song);
    EXPECT_EQ(datafile_mode, DataFileModeRead);
    EXPECT_EQ(datafile_entries.size(), 2u);  // read once, not twice
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    // The second export's box reports success.
    EXPECT_EQ(boxes.Boxes()[1].caption, "Success");
    EXPECT_EQ(boxes.Boxes()[1].text, "Successfully exported song.mp3 to the current folder");
}

void PrepareWitness() {
    // Sends standard output and message-box text to standard error, where the death tests match
    // their regex.
    RedirectStdoutToStderr();
    ReportMessageBoxesOnStderr();
}

TEST_F(SetupDialogTest, UnreadableAntiAliasingTextOrNoDisplayModeIsFatal) {
    EXPECT_EXIT(
        {
            PrepareWitness();
            DialogRecorder recorder([](os::HWND dialog) {
                const os::HWND list = os::GetDlgItem(dialog, kSetupSamplesList);
                os::SendMessage(list, os::CB_ADDSTRING, 0, reinterpret_cast<os::LPARAM>("fast"));
                // Index 5 is the added "fast" entry after the five counts. Its text has no count
                // to read, so the assert ends the run.
                os::SelectDialogItem(list, 5);
            });
            ShowSetupDialog(nullptr);
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex("Error in file src/system/os_linux/setup_dialog\\.cpp:[0-9]+:\nAssert failed"));
    EXPECT_EXIT(
        {
            PrepareWitness();
            UseModes({});
            DialogRecorder recorder(PressRun());
            ShowSetupDialog(nullptr);
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex("Error in file src/system/os_linux/setup_dialog\\.cpp:[0-9]+:\nAssert failed"));
}

// The shipped template has no host field; this one adds it.
DialogTemplateBuilder TemplateWithHostField() {
    DialogTemplateBuilder builder = BuildSetupDialogTemplate("Go Live");
    // An edit field under the other controls, at 5,55 with a size of 125x10, holding the host
    // text.
    return std::move(AddDialogItem(builder, nullptr, kSetupSyncHostEdit, "EDIT", os::WS_VISIBLE | os::WS_TABSTOP, 5,
                                   55, 125, 10));
}

int ShowWithHostField() {
    const DialogTemplateBuilder builder = TemplateWithHostField();
    // Runs the dialog procedure on the extended template directly, instead of through
    // ShowSetupDialog.
    return static_cast<int>(os::DialogBoxIndirectParam(nullptr, builder.Template(), nullptr, SetupDialogProc, 0));
}

TEST_F(SetupDialogTest, HostFieldTextIsStoredUpTo254Characters) {
    const std::string host(254, 'h');
    DialogRecorder recorder(Then([&host](os::HWND dialog) {
        os::EditDialogText(os::GetDlgItem(dialog, kSetupSyncHostEdit), host);
    }));
    EXPECT_EQ(ShowWithHostField(), kSetupDialogRun);
    EXPECT_EQ(recorder.Dialogs()[0].ById(kSetupSyncHostEdit).text, "127.0.0.1");
    EXPECT_EQ(std::string(Settings().sync_host), host);
}

TEST_F(SetupDialogTest, HostFieldTextOf255CharactersIsFatal) {
    EXPECT_EXIT(
        {
            PrepareWitness();
            DialogRecorder recorder([](os::HWND dialog) {
                // With 255 characters the host text no longer fits its buffer: the run ends with
                // the message, which is also shown in an error box.
                os::EditDialogText(os::GetDlgItem(dialog, kSetupSyncHostEdit), std::string(255, 'h'));
            });
            ShowWithHostField();
        },
        ::testing::ExitedWithCode(1),
        ContainsRegex("Error in file src/system/os_linux/setup_dialog\\.cpp:[0-9]+:\n"
                      "IP address string too big for string buffer!\nBOX caption=Error in file"));
}

}  // namespace
