#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system/os_linux/dialog_internal.h"

// Stands in for the widget toolkit: records each dialog as it is shown (after WM_INITDIALOG) and
// acts as the user through the test's script. Installs itself; restores GTK when it goes.
class DialogRecorder final : public os::DialogBackend {
public:
    using Script = std::function<void(os::HWND dialog)>;

    struct Control {
        os::ControlKind kind;
        std::string class_name;
        int id;
        unsigned style;
        os::DialogRect rect;
        std::string text;
        std::vector<std::string> items;
        int selection;
        os::LRESULT check;
        bool enabled;
    };
    struct Shown {
        std::string title;
        unsigned style;
        os::DialogRect rect;
        std::vector<Control> controls;
        int focus_id;  // -1 without focus
        const Control& ById(int id) const;
    };

    explicit DialogRecorder(Script script = {});
    ~DialogRecorder() override;
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Creation fails from now on with that last error, as without a display.
    void FailCreation(uint32_t error) { _creation_error = error; }

    const std::vector<Shown>& Dialogs() const { return _shown; }
    int Destroyed() const { return _destroyed; }

    bool Create(os::Dialog& dialog) override;
    void Update(const os::DialogControl& control) override;
    void Run(os::Dialog& dialog, os::DialogControl* focus) override;
    void Destroy(os::Dialog& dialog) override;

private:
    Script _script;
    uint32_t _creation_error = 0;
    std::vector<Shown> _shown;
    int _destroyed = 0;
};
