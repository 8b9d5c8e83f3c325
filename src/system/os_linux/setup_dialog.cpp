/*
 * Runs the setup dialog: it builds an in-memory template, shows it modally, and serves it through
 * SetupDialogProc. On WM_INITDIALOG the procedure fills the lists and check boxes from the run
 * settings, then sends itself a CBN_SELENDOK command for each control, so the settings take on
 * what the controls show. Each later WM_COMMAND writes its change straight back into the settings.
 * Run, Quit and Get avi end the dialog with the command's wParam as the result. Get mp3 exports
 * the music and leaves the dialog open.
 */
#include "system/os_linux/setup_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "quellsystem/quellsystem.h"
#include "system/os_linux/display_mode.h"
#include "system/os_linux/message_queue.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"

namespace {

// Size of the buffer for one list entry's text: an entry of 511 characters plus its terminator
// just fits, and 512 or more is not copied.
constexpr size_t kTextBufferSize = 512;

// This table and the next run in parallel: the name at an index is shown in the list, and the
// count at the same index is matched against settings.samples. StoreSamples parses the name back,
// so "None" gives 1 and "4x" gives 4.
constexpr const char* kSampleNames[] = {"None", "2x", "4x", "8x", "16x"};
constexpr int kSampleCounts[] = {1, 2, 4, 8, 16};

struct AspectRatio {
    const char* name;
    int32_t x;
    int32_t y;
};
// Shown and matched in this order; a setting that matches none of them selects the last entry,
// 21:9.
constexpr AspectRatio kAspectRatios[] = {{"4:3", 4, 3}, {"16:9", 16, 9}, {"16:10", 16, 10}, {"21:9", 21, 9}};

// Passes the string's address through the signed parameter; SendMessage calls the procedure at
// once, so the string only has to live through that call.
os::LPARAM TextParam(const char* text) { return reinterpret_cast<os::LPARAM>(text); }

os::LRESULT AddString(os::HWND combo, const std::string& text) {
    return os::SendMessage(combo, os::CB_ADDSTRING, 0, TextParam(text.c_str()));
}

void SetCurSel(os::HWND combo, int index) { os::SendMessage(combo, os::CB_SETCURSEL, static_cast<os::WPARAM>(index), 0); }

// Copies the selected entry of a list into the buffer; an entry that would not fit is not copied
// and leaves the buffer empty.
void GetSelectedText(os::HWND combo, char (&text)[kTextBufferSize]) {
    // With no selection (a negative answer) the buffer is left as the caller had it, which
    // SetupDialogProc zeroes.
    const os::LRESULT selected = os::SendMessage(combo, os::CB_GETCURSEL, 0, 0);
    if (selected < 0) return;
    const auto index = static_cast<os::WPARAM>(selected);
    const os::LRESULT length = os::SendMessage(combo, os::CB_GETLBTEXTLEN, index, 0);
    if (length < 0 || static_cast<size_t>(length) >= kTextBufferSize) return;
    os::SendMessage(combo, os::CB_GETLBTEXT, index, reinterpret_cast<os::LPARAM>(text));
}

void FillResolutions(os::HWND combo, const RunSettings& settings) {
    std::set<std::pair<uint32_t, uint32_t>> sizes;
    os::DEVMODE mode;
    // Sizes go into an ordered set, so a size reported more than once appears only once, and sizes
    // come out sorted by width, then by height.
    for (int i = 0; os::EnumDisplaySettings(i, &mode); ++i) sizes.emplace(mode.dmPelsWidth, mode.dmPelsHeight);
    // At least one size is required, because the -1 case below selects index - 1, which would be
    // -1 for an empty list.
    Assert(__FILE__, __LINE__, !sizes.empty());

    int selected = 0;
    int index = 0;
    for (const auto& [width, height] : sizes) {
        AddString(combo, fmt::format("{}x{}", width, height));
        // Remembers the entry that matches the current size; with no match the first entry, the
        // narrowest, stays selected.
        if (width == static_cast<uint32_t>(settings.width) && height == static_cast<uint32_t>(settings.height)) {
            selected = index;
        }
        ++index;
    }
    // A width or height of -1 selects the last entry, the widest. With 1280x720 and 1920x1080, for
    // example, index 1 is chosen.
    if (settings.width == -1 || settings.height == -1) selected = index - 1;
    SetCurSel(combo, selected);
}

void FillSamples(os::HWND combo, const RunSettings& settings) {
    int selected = -1;
    for (size_t i = 0; i < std::size(kSampleNames); ++i) {
        AddString(combo, kSampleNames[i]);
        // For example, samples 4 selects index 2, "4x".
        if (kSampleCounts[i] == settings.samples) selected = static_cast<int>(i);
    }
    if (selected < 0) {
        LogVerbose("Unrecognized number of default samples {}, going for 16x", settings.samples);
        // An unknown count selects 16x, and OnInitDialog's commands then store 16 into the
        // settings.
        selected = static_cast<int>(std::size(kSampleNames)) - 1;
    }
    SetCurSel(combo, selected);
}

void FillAspectRatios(os::HWND combo, const RunSettings& settings) {
    int selected = -1;
    for (size_t i = 0; i < std::size(kAspectRatios); ++i) {
        AddString(combo, kAspectRatios[i].name);
        if (kAspectRatios[i].x == settings.aspect_x && kAspectRatios[i].y == settings.aspect_y) {
            selected = static_cast<int>(i);
        }
    }
    if (selected < 0) {
        LogVerbose("Unrecognized aspect ratio {}:{}, setting default", settings.aspect_x, settings.aspect_y);
        selected = static_cast<int>(std::size(kAspectRatios)) - 1;
    }
    SetCurSel(combo, selected);
}

void SetCheck(os::HWND check_box, int32_t flag) {
    // Any nonzero flag checks the box.
    os::SendMessage(check_box, os::BM_SETCHECK, flag ? os::BST_CHECKED : os::BST_UNCHECKED, 0);
}

int32_t IsChecked(os::HWND check_box) {
    // Only BST_CHECKED reads as 1; any other state reads as 0.
    return os::SendMessage(check_box, os::BM_GETCHECK, 0, 0) == os::BST_CHECKED ? 1 : 0;
}

void OnInitDialog(os::HWND dialog, os::HWND resolution, os::HWND samples, os::HWND fullscreen, os::HWND vsync,
                  os::HWND aspect, os::HWND sync_client, os::HWND sync_host) {
    const RunSettings& settings = GetRunSettings();
    FillResolutions(resolution, settings);
    FillSamples(samples, settings);
    FillAspectRatios(aspect, settings);
    SetCheck(fullscreen, settings.fullscreen);
    SetCheck(vsync, settings.vsync);
    SetCheck(sync_client, settings.sync_client);
    // The host field is filled here but is not in the command loop below, so its text is read back
    // only when the field itself sends a command.
    os::SendMessage(sync_host, os::WM_SETTEXT, 0, TextParam(settings.sync_host));

    // The settings take what the controls show: a size of -1 becomes the largest mode, an unknown
    // sample count 16.
    for (int id : {kSetupResolutionList, kSetupSamplesList, kSetupFullscreenCheck, kSetupVsyncCheck, kSetupAspectList,
                   kSetupSyncClientCheck}) {
        // MakeWParam puts the id in the low word and CBN_SELENDOK in the high word. The lists act
        // on that notification and store their selected text. The check-box cases ignore the
        // notification and read their boxes back.
        os::SendMessage(dialog, os::WM_COMMAND, os::MakeWParam(static_cast<unsigned>(id), os::CBN_SELENDOK), 0);
    }
}

// Cuts "1920x1080" in place at the first 'x' and parses both sides with atol. Text with no 'x',
// such as the empty buffer left when nothing was copied, leaves the size unchanged.
void StoreResolution(char* text) {
    char* separator = std::strchr(text, 'x');
    if (separator == nullptr) return;
    *separator = '\0';
    RunSettings& settings = GetRunSettings();
    settings.width = static_cast<int32_t>(std::atol(text));
    settings.height = static_cast<int32_t>(std::atol(separator + 1));
}

// "None" means 1. Any other text must start with an integer followed by x, so "8x" gives 8; text
// where sscanf finds no number fails the assertion.
void StoreSamples(const char* text) {
    RunSettings& settings = GetRunSettings();
    if (std::strcmp(text, "None") == 0) {
        settings.samples = 1;
        return;
    }
    int samples = 0;
    Assert(__FILE__, __LINE__, std::sscanf(text, "%ix", &samples) == 1);
    settings.samples = samples;
}

// If the text length reaches sizeof sync_host - 1 it goes to ExitMsg before anything is copied.
// Shorter text is fetched with room for its terminator, length + 1. With a 16-byte buffer, for
// example, lengths up to 14 are taken.
void StoreSyncHost(os::HWND sync_host) {
    RunSettings& settings = GetRunSettings();
    const os::LRESULT length = os::SendMessage(sync_host, os::WM_GETTEXTLENGTH, 0, 0);
    if (length >= static_cast<os::LRESULT>(sizeof settings.sync_host - 1)) {
        ExitMsg(__FILE__, __LINE__, "IP address string too big for string buffer!");
    }
    os::SendMessage(sync_host, os::WM_GETTEXT, static_cast<os::WPARAM>(length + 1),
                    reinterpret_cast<os::LPARAM>(settings.sync_host));
}

// Sets the global datafile_mode from the settings before data.qmk is read and the MP3 is exported.
// It is called from the Get mp3 button and leaves the dialog open.
void ExportMusic() {
    datafile_mode = GetRunSettings().data_file_mode;
    DataFile::Read("data.qmk");
    DataFile::ExportMp3();
}

}  // namespace

// Lays out ten controls in dialog units on a 135 by 65 dialog placed at 300, 300: two labels, two
// drop-down lists, four push buttons and two auto check boxes. Each AddDialogItem appends one
// control in the order written.
DialogTemplateBuilder BuildSetupDialogTemplate(const std::string& title) {
    using namespace os;
    DialogTemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
                                  WS_EX_CONTROLPARENT, 300, 300, 135, 65, title.c_str());
    AddDialogItem(builder, "Choose resolution", 0, "STATIC", WS_VISIBLE | SS_LEFT, 5, 5, 65, 10);
    AddDialogItem(builder, nullptr, kSetupResolutionList, "COMBOBOX", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 75, 5,
                  55, 500);
    AddDialogItem(builder, "Anti-aliasing", 0, "STATIC", WS_VISIBLE | SS_LEFT, 5, 20, 65, 10);
    AddDialogItem(builder, nullptr, kSetupSamplesList, "COMBOBOX", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 75, 20,
                  55, 500);
    AddDialogItem(builder, "&Run", kSetupDialogRun, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 35, 30,
                  10);
    // Get avi is created disabled; its case below sets avi_dump and ends the dialog.
    AddDialogItem(builder, "Get &avi", kSetupGetAvi, "BUTTON", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON,
                  40, 35, 30, 10);
    AddDialogItem(builder, "&Fullscreen", kSetupFullscreenCheck, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                  75, 35, 55, 10);
    AddDialogItem(builder, "&Quit", kSetupDialogQuit, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 5, 45, 30,
                  10);
    AddDialogItem(builder, "Get &mp3", kSetupGetMp3, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 40, 45, 30,
                  10);
    AddDialogItem(builder, "&Vsync enable", kSetupVsyncCheck, "BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 75,
                  45, 55, 10);
    return builder;
}

// The builder lives until DialogBoxIndirectParam returns, so the template bytes it owns stay valid
// for the whole modal run. The result is the value passed to EndDialog.
int ShowSetupDialog(os::HINSTANCE instance) {
    const DialogTemplateBuilder builder = BuildSetupDialogTemplate(GetRunSettings().title);
    return static_cast<int>(os::DialogBoxIndirectParam(instance, builder.Template(), nullptr, SetupDialogProc, 0));
}

os::INT_PTR SetupDialogProc(os::HWND dialog, unsigned message, os::WPARAM wParam, os::LPARAM /*lParam*/) {
    char text[kTextBufferSize];
    // Zeroed on every call, so an entry that GetSelectedText declines to copy reads as empty text.
    std::memset(text, 0, sizeof text);
    // Controls are looked up on every message, including the aspect, sync-client and host ids that
    // the template does not create.
    const os::HWND resolution = os::GetDlgItem(dialog, kSetupResolutionList);
    const os::HWND samples = os::GetDlgItem(dialog, kSetupSamplesList);
    const os::HWND fullscreen = os::GetDlgItem(dialog, kSetupFullscreenCheck);
    const os::HWND vsync = os::GetDlgItem(dialog, kSetupVsyncCheck);
    const os::HWND aspect = os::GetDlgItem(dialog, kSetupAspectList);
    const os::HWND sync_client = os::GetDlgItem(dialog, kSetupSyncClientCheck);
    const os::HWND sync_host = os::GetDlgItem(dialog, kSetupSyncHostEdit);

    // Every message is answered 0 and so also gets the dialog manager's own handling; after
    // WM_INITDIALOG that means no focus is asked for.
    if (message == os::WM_INITDIALOG) {
        OnInitDialog(dialog, resolution, samples, fullscreen, vsync, aspect, sync_client, sync_host);
        return 0;
    }
    if (message != os::WM_COMMAND) return 0;

    RunSettings& settings = GetRunSettings();
    // For a command, the low word of wParam is the control id and the high word is the
    // notification. For example, id 100 with CBN_SELENDOK is a confirmed choice in the resolution
    // list.
    const unsigned id = os::LoWord(static_cast<os::LPARAM>(wParam));
    const unsigned notification = os::HiWord(static_cast<os::LPARAM>(wParam));
    switch (id) {
        // Run and Quit end the modal loop with wParam itself as the result, whose low word is the
        // button's id.
        case kSetupDialogRun:
        case kSetupDialogQuit:
            os::EndDialog(dialog, static_cast<os::INT_PTR>(wParam));
            break;
        // Lists act only on CBN_SELENDOK; their other notifications are ignored.
        case kSetupResolutionList:
            if (notification == os::CBN_SELENDOK) {
                GetSelectedText(resolution, text);
                StoreResolution(text);
            }
            break;
        case kSetupSamplesList:
            if (notification == os::CBN_SELENDOK) {
                GetSelectedText(samples, text);
                StoreSamples(text);
            }
            break;
        // Check boxes act on any notification and store their current state as 1 or 0.
        case kSetupFullscreenCheck:
            settings.fullscreen = IsChecked(fullscreen);
            break;
        case kSetupVsyncCheck:
            settings.vsync = IsChecked(vsync);
            break;
        case kSetupSyncClientCheck:
            settings.sync_client = IsChecked(sync_client);
            break;
        case kSetupGetMp3:
            ExportMusic();
            break;
        // avi_dump is set before the dialog ends, so the caller finds it set once the result comes
        // back.
        case kSetupGetAvi:
            settings.avi_dump = true;
            os::EndDialog(dialog, static_cast<os::INT_PTR>(wParam));
            break;
        // Any notification from the host field reads its whole text again.
        case kSetupSyncHostEdit:
            StoreSyncHost(sync_host);
            break;
        default:
            LogVerbose("Unrecognized command {}, HIWORD {}, LOWORD {}", wParam, notification, id);
            break;
    }
    return 0;
}
