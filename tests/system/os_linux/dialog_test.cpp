/*
 * Tests the Linux dialog layer by building a template with a label, a drop-down list, a check box,
 * a button whose command makes the procedure throw, and a default push button, then running it
 * through DialogBoxIndirectParam. The Procedure struct records each WM_COMMAND in static state,
 * which SetUp clears. DialogRecorder runs a script while the dialog is up and records snapshots
 * and destroy counts. Every script shown ends the dialog, either with EndDialog or by clicking the
 * throwing button.
 */
#include "system/os_linux/dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/dialog_recorder.h"
#include "system/os_linux/last_error.h"
#include "system/os_linux/message_queue.h"
#include "system/os_linux/setup_dialog_template.h"
#include "system/os_linux/window.h"

namespace {

using ::testing::ElementsAre;

// Control ids used both in the template and in the checks on recorded commands.
constexpr int kList = 10;
constexpr int kCheck = 11;
constexpr int kButton = 12;
constexpr int kDefault = 13;

// A dialog procedure that keeps every command and can be told what to answer WM_INITDIALOG.
struct Procedure {
    // These are static because Proc is a plain function pointer with no context. SetUp resets them
    // before each test.
    static inline std::vector<std::pair<unsigned, unsigned>> commands;  // id, notification
    static inline os::INT_PTR init_answer = 0;
    static inline bool end_in_init = false;

    // When end_in_init is set, the dialog is ended with 77 during initialisation. Commands are
    // stored as id (low word) and notification (high word). A command from kButton throws, to test
    // how exceptions leave the dialog.
    static os::INT_PTR Proc(os::HWND dialog, unsigned message, os::WPARAM wParam, os::LPARAM /*lParam*/) {
        if (message == os::WM_INITDIALOG) {
            if (end_in_init) os::EndDialog(dialog, 77);
            return init_answer;
        }
        if (message == os::WM_COMMAND) {
            commands.emplace_back(os::LoWord(static_cast<os::LPARAM>(wParam)), os::HiWord(static_cast<os::LPARAM>(wParam)));
            if (os::LoWord(static_cast<os::LPARAM>(wParam)) == kButton) throw std::runtime_error("from the procedure");
        }
        return 0;
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Procedure::commands.clear();
        Procedure::init_answer = 0;
        Procedure::end_in_init = false;
    }

    // The label has no WS_TABSTOP, so the list is the first tab stop. The check box's caption
    // "&Check" is 6 characters, which the text test relies on.
    static DialogTemplateBuilder Template() {
        DialogTemplateBuilder builder(os::WS_POPUP | os::WS_CAPTION, 0, 10, 20, 100, 50, "Test");
        AddDialogItem(builder, "Label", 0, "STATIC", os::WS_VISIBLE, 1, 1, 20, 8);
        AddDialogItem(builder, nullptr, kList, "combobox", os::WS_VISIBLE | os::WS_TABSTOP | os::CBS_DROPDOWNLIST, 1, 10,
                      40, 100);
        AddDialogItem(builder, "&Check", kCheck, "BUTTON", os::WS_VISIBLE | os::WS_TABSTOP | os::BS_AUTOCHECKBOX, 1, 20,
                      40, 10);
        AddDialogItem(builder, "&Throw", kButton, "BUTTON", os::WS_VISIBLE | os::WS_TABSTOP, 1, 30, 40, 10);
        AddDialogItem(builder, "&OK", kDefault, "BUTTON", os::WS_VISIBLE | os::WS_TABSTOP | os::BS_DEFPUSHBUTTON, 50, 30,
                      40, 10);
        return builder;
    }

    static os::INT_PTR Run(const DialogTemplateBuilder& builder) {
        return os::DialogBoxIndirectParam(nullptr, builder.Template(), nullptr, Procedure::Proc, 0);
    }
};

// CB_ADDSTRING returns the new index, and there is no selection at first. Index 2 is out of range
// for two items, so reads fail and setting it clears the selection. Only SelectDialogItem, acting
// as the user, sends CBN_SELCHANGE followed by CBN_SELENDOK.
TEST_F(DialogTest, ListMessagesFollowTheListsRules) {
    DialogRecorder recorder([](os::HWND dialog) {
        const os::HWND list = os::GetDlgItem(dialog, kList);
        auto send = [list](unsigned message, os::WPARAM wParam, const char* text = nullptr) {
            return os::SendMessage(list, message, wParam, reinterpret_cast<os::LPARAM>(text));
        };
        EXPECT_EQ(send(os::CB_ADDSTRING, 0, "one"), 0);
        EXPECT_EQ(send(os::CB_ADDSTRING, 0, "three"), 1);
        EXPECT_EQ(send(os::CB_GETCOUNT, 0), 2);
        EXPECT_EQ(send(os::CB_GETCURSEL, 0), os::CB_ERR);
        EXPECT_EQ(send(os::CB_SETCURSEL, 1), 1);
        EXPECT_EQ(send(os::CB_GETCURSEL, 0), 1);
        EXPECT_EQ(send(os::CB_GETLBTEXTLEN, 1), 5);
        char text[8] = "xxxxxxx";
        EXPECT_EQ(os::SendMessage(list, os::CB_GETLBTEXT, 1, reinterpret_cast<os::LPARAM>(text)), 5);
        EXPECT_STREQ(text, "three");
        EXPECT_EQ(os::SendMessage(list, os::CB_GETLBTEXT, 2, reinterpret_cast<os::LPARAM>(text)), os::CB_ERR);
        EXPECT_EQ(send(os::CB_GETLBTEXTLEN, 2), os::CB_ERR);
        EXPECT_EQ(send(os::CB_SETCURSEL, 2), os::CB_ERR);
        EXPECT_EQ(send(os::CB_GETCURSEL, 0), os::CB_ERR);
        // Setting the selection is not the user's doing: no notification.
        EXPECT_TRUE(Procedure::commands.empty());
        os::SelectDialogItem(list, 0);
        os::EndDialog(dialog, 1);
    });
    Run(Template());
    EXPECT_THAT(Procedure::commands, ElementsAre(std::pair(kList, os::CBN_SELCHANGE), std::pair(kList, os::CBN_SELENDOK)));
    EXPECT_EQ(recorder.Dialogs()[0].ById(kList).items.size(), 0u);  // recorded before the script ran
}

// The length counts the ampersand. A 4-byte buffer takes 3 characters plus the terminator, and a
// zero-size buffer takes none. Id 99 does not exist, so lookup fails with
// ERROR_CONTROL_ID_NOT_FOUND and messages sent to it answer 0.
TEST_F(DialogTest, TextIsCutToTheBufferAndMissingControlsAnswerZero) {
    DialogRecorder recorder([](os::HWND dialog) {
        const os::HWND check = os::GetDlgItem(dialog, kCheck);
        EXPECT_EQ(os::SendMessage(check, os::WM_GETTEXTLENGTH, 0, 0), 6);
        char text[4] = "zzz";
        EXPECT_EQ(os::SendMessage(check, os::WM_GETTEXT, sizeof text, reinterpret_cast<os::LPARAM>(text)), 3);
        EXPECT_STREQ(text, "&Ch");
        EXPECT_EQ(os::SendMessage(check, os::WM_GETTEXT, 0, reinterpret_cast<os::LPARAM>(text)), 0);

        EXPECT_EQ(os::GetDlgItem(dialog, 99), nullptr);
        EXPECT_EQ(os::GetLastError(), os::ERROR_CONTROL_ID_NOT_FOUND);
        EXPECT_EQ(os::SendDlgItemMessage(dialog, 99, os::CB_ADDSTRING, 0, reinterpret_cast<os::LPARAM>("x")), 0);
        EXPECT_EQ(os::SendDlgItemMessage(dialog, 99, os::BM_GETCHECK, 0, 0), 0);
        // A push button has no check mark to set.
        os::SendDlgItemMessage(dialog, kDefault, os::BM_SETCHECK, os::BST_CHECKED, 0);
        EXPECT_EQ(os::SendDlgItemMessage(dialog, kDefault, os::BM_GETCHECK, 0, 0), os::BST_UNCHECKED);
        os::EndDialog(dialog, 1);
    });
    Run(Template());
}

// The first click checks the box. Disabling returns false, and a click on the disabled box neither
// toggles it nor sends a command. Re-enabling returns true. Only the check box click and the
// default button's BN_CLICKED are recorded.
TEST_F(DialogTest, CheckBoxesToggleAndDisabledControlsStayQuiet) {
    DialogRecorder recorder([](os::HWND dialog) {
        const os::HWND check = os::GetDlgItem(dialog, kCheck);
        os::ClickDialogControl(check);
        EXPECT_EQ(os::SendMessage(check, os::BM_GETCHECK, 0, 0), os::BST_CHECKED);
        EXPECT_FALSE(os::EnableWindow(check, false));
        EXPECT_FALSE(os::IsWindowEnabled(check));
        os::ClickDialogControl(check);
        EXPECT_EQ(os::SendMessage(check, os::BM_GETCHECK, 0, 0), os::BST_CHECKED);
        EXPECT_TRUE(os::EnableWindow(check, true));
        os::PressDialogDefault(dialog);
        os::EndDialog(dialog, 5);
    });
    EXPECT_EQ(Run(Template()), 5);
    EXPECT_THAT(Procedure::commands, ElementsAre(std::pair(kCheck, os::BN_CLICKED), std::pair(kDefault, os::BN_CLICKED)));
}

// Answering 0 to WM_INITDIALOG leaves focus on the BS_DEFPUSHBUTTON. Answering 1 puts it on kList,
// the first tab stop.
TEST_F(DialogTest, FocusGoesToTheDefaultButtonUnlessTheProcedureAsks) {
    DialogRecorder recorder([](os::HWND dialog) { os::EndDialog(dialog, 1); });
    Run(Template());
    Procedure::init_answer = 1;
    Run(Template());
    ASSERT_EQ(recorder.Dialogs().size(), 2u);
    EXPECT_EQ(recorder.Dialogs()[0].focus_id, kDefault);
    EXPECT_EQ(recorder.Dialogs()[1].focus_id, kList);
}

// Ending inside WM_INITDIALOG returns 77 with no snapshot taken, yet the window is still destroyed
// once.
TEST_F(DialogTest, EndingDuringInitialisationNeverShowsTheDialog) {
    Procedure::end_in_init = true;
    DialogRecorder recorder;
    EXPECT_EQ(Run(Template()), 77);
    EXPECT_TRUE(recorder.Dialogs().empty());
    EXPECT_EQ(recorder.Destroyed(), 1);
}

// The click makes the procedure throw. Run rethrows only after the dialog is destroyed and the
// previous active window is restored, which leaves the old handle dead.
TEST_F(DialogTest, IsTheActiveWindowWhileUpAndPassesExceptionsOnOnceDown) {
    os::HWND seen_active = nullptr;
    DialogRecorder recorder([&seen_active](os::HWND dialog) {
        seen_active = os::GetActiveWindow();
        EXPECT_EQ(seen_active, dialog);
        os::ClickDialogControl(os::GetDlgItem(dialog, kButton));
    });
    const os::HWND before = os::GetActiveWindow();
    EXPECT_THROW(Run(Template()), std::runtime_error);
    EXPECT_NE(seen_active, nullptr);
    EXPECT_EQ(os::GetActiveWindow(), before);
    EXPECT_EQ(recorder.Destroyed(), 1);
    // The handle is dead: messages to it do nothing.
    EXPECT_EQ(os::GetDlgItem(seen_active, kList), nullptr);
    EXPECT_FALSE(os::EndDialog(seen_active, 1));
}

// Style 0x9 on a BUTTON and the LISTBOX class are both refused with -1. FailCreation(6) makes
// creation fail with last error 6, and no dialog is recorded.
TEST_F(DialogTest, CannotBeCreatedFromAnUnknownClassOrWithoutTheToolkit) {
    DialogRecorder recorder;
    DialogTemplateBuilder radio = Template();
    AddDialogItem(radio, "Radio", 20, "BUTTON", os::WS_VISIBLE | 0x9 /* auto radio button */, 1, 40, 40, 10);
    EXPECT_EQ(Run(radio), -1);
    EXPECT_EQ(os::GetLastError(), os::ERROR_CANNOT_FIND_WND_CLASS);
    DialogTemplateBuilder list_box = Template();
    AddDialogItem(list_box, nullptr, 21, "LISTBOX", os::WS_VISIBLE, 1, 40, 40, 10);
    EXPECT_EQ(Run(list_box), -1);

    recorder.FailCreation(6);
    EXPECT_EQ(Run(Template()), -1);
    EXPECT_EQ(os::GetLastError(), 6u);
    EXPECT_TRUE(recorder.Dialogs().empty());
}

// A single & becomes _, && becomes a literal &, an existing _ is doubled, and a trailing & still
// becomes _.
TEST(DialogMnemonicTest, AmpersandsBecomeUnderscores) {
    const std::pair<const char*, const char*> cases[] = {
        {"&Run", "_Run"}, {"Get &mp3", "Get _mp3"}, {"Salt && pepper", "Salt & pepper"},
        {"snake_case", "snake__case"}, {"plain", "plain"}, {"end&", "end_"},
    };
    for (const auto& [caption, expected] : cases) EXPECT_EQ(os::ToolkitMnemonic(caption), expected) << caption;
}

}  // namespace
