/*
 * Implements the dialog backend for tests: construction registers it, destruction clears the
 * registration, Create fails on demand, Run snapshots each dialog before handing it to the script,
 * and Destroy only counts.
 */
#include "support/dialog_recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "system/os_linux/last_error.h"

// Returns the first control with that id; an id with no control throws out_of_range.
const DialogRecorder::Control& DialogRecorder::Shown::ById(int id) const {
    for (const Control& control : controls) {
        if (control.id == id) return control;
    }
    throw std::out_of_range("no control " + std::to_string(id));
}

DialogRecorder::DialogRecorder(Script script) : _script(std::move(script)) { os::SetDialogBackend(this); }

DialogRecorder::~DialogRecorder() { os::SetDialogBackend(nullptr); }

bool DialogRecorder::Create(os::Dialog& /*dialog*/) {
    if (_creation_error == 0) return true;
    os::SetLastError(_creation_error);
    return false;
}

void DialogRecorder::Update(const os::DialogControl& /*control*/) {}

void DialogRecorder::Run(os::Dialog& dialog, os::DialogControl* focus) {
    // The snapshot is taken before the script runs, so it holds the controls as first shown, not
    // as the script leaves them.
    Shown shown{dialog.title, dialog.style, dialog.rect, {}, focus ? focus->id : -1};
    for (const auto& c : dialog.controls) {
        shown.controls.push_back(Control{c->kind, c->class_name, c->id, c->style, c->rect, c->text, c->items,
                                         c->selection, c->check, c->enabled});
    }
    _shown.push_back(std::move(shown));
    if (_script) _script(&dialog.window);
    // A script that leaves the dialog open is a test failure; ending it here with -2 still lets
    // Run return.
    if (!dialog.ended) {
        ADD_FAILURE() << "the script left the dialog open";
        os::EndDialog(&dialog.window, -2);
    }
}

void DialogRecorder::Destroy(os::Dialog& /*dialog*/) { ++_destroyed; }
