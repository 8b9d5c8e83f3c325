/*
 * Turns an in-memory dialog template into a Dialog and its controls. TemplateCursor copies each
 * field out of the byte stream at a running offset, since the records are packed and unaligned.
 * ReadDialogTemplate reads the header, menu, class, caption and optional font; then, for each of
 * the header's cdit items, it aligns to 4 bytes and reads the item record, its class, its title
 * and its creation data. KindOf maps each class to a widget kind or rejects the whole template.
 */
#include <cctype>
#include <cstring>
#include <string_view>

#include "system/os_linux/dialog_internal.h"
#include "system/os_linux/last_error.h"

namespace os {
namespace {

constexpr uint16_t kOrdinalMark = 0xFFFF;
constexpr uint16_t kButtonAtom = 0x0080;
constexpr uint16_t kEditAtom = 0x0081;
constexpr uint16_t kStaticAtom = 0x0082;
constexpr uint16_t kComboBoxAtom = 0x0085;

// Walks the template's bytes; the records in it are not aligned for direct access.
class TemplateCursor {
public:
    // Offsets, and so the alignment, count from the template's first byte.
    explicit TemplateCursor(const DLGTEMPLATE* start) : _start(reinterpret_cast<const unsigned char*>(start)) {}

    template <typename T>
    T Take() {
        T value;
        std::memcpy(&value, _start + _offset, sizeof value);
        _offset += sizeof value;
        return value;
    }

    // Rounds up, e.g. offset 45 to a boundary of 4 gives 48; 48 stays 48.
    void AlignTo(size_t boundary) { _offset = (_offset + boundary - 1) / boundary * boundary; }
    void Skip(size_t bytes) { _offset += bytes; }

    // A NUL-terminated UTF-16 string, as UTF-8.
    std::string TakeString() {
        std::string text;
        // The terminating zero unit is consumed but not kept.
        for (uint16_t unit = Take<uint16_t>(); unit != 0; unit = Take<uint16_t>()) AppendUtf8(unit, &text);
        return text;
    }

    // A name or an ordinal: a string, nothing (0) or 0xFFFF followed by a number.
    struct NameOrOrdinal {
        std::string name;
        uint16_t ordinal = 0;
    };
    NameOrOrdinal TakeNameOrOrdinal() {
        NameOrOrdinal result;
        uint16_t first;
        // Peeks without moving, so a name keeps its first unit; an empty name (a lone 0) reads as
        // an empty string, with the zero consumed.
        std::memcpy(&first, _start + _offset, sizeof first);
        if (first == kOrdinalMark) {
            Skip(sizeof first);
            // E.g. 0xFFFF then 0x0080 gives ordinal 0x80, the button class.
            result.ordinal = Take<uint16_t>();
        } else {
            result.name = TakeString();
        }
        return result;
    }

private:
    // Templates carry no surrogate pairs in practice; a lone surrogate becomes U+FFFD.
    static void AppendUtf8(uint16_t unit, std::string* text) {
        char32_t code = (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit;
        // UTF-8 in one to three bytes, e.g. U+00E9 gives 0xC3 0xA9.
        if (code < 0x80) {
            text->push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            text->push_back(static_cast<char>(0xC0 | (code >> 6)));
            text->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            text->push_back(static_cast<char>(0xE0 | (code >> 12)));
            text->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            text->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    const unsigned char* _start;
    size_t _offset = 0;
};

// ASCII letters compare without case, so "Button" matches "BUTTON".
bool SameClass(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The kind of widget for a control class and style; false for the ones there is no widget for.
bool KindOf(const TemplateCursor::NameOrOrdinal& window_class, unsigned style, ControlKind* kind, std::string* name) {
    // A named class leaves the ordinal 0 and an ordinal class leaves the name empty, so each test
    // needs only one of them to match.
    const uint16_t atom = window_class.ordinal;
    if (atom == kButtonAtom || SameClass(window_class.name, "BUTTON")) {
        *name = "BUTTON";
        const unsigned type = style & BS_TYPEMASK;
        // Button types other than these four are refused.
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            *kind = ControlKind::PushButton;
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
            *kind = ControlKind::CheckBox;
        } else {
            return false;
        }
        return true;
    }
    if (atom == kComboBoxAtom || SameClass(window_class.name, "COMBOBOX")) {
        *name = "COMBOBOX";
        *kind = ControlKind::ComboBox;
        // Only the drop-down-list style in the low two bits is accepted; the kind is set either
        // way.
        return (style & 0x3) == CBS_DROPDOWNLIST;
    }
    if (atom == kStaticAtom || SameClass(window_class.name, "STATIC")) {
        *name = "STATIC";
        *kind = ControlKind::Static;
        return true;
    }
    if (atom == kEditAtom || SameClass(window_class.name, "EDIT")) {
        *name = "EDIT";
        *kind = ControlKind::Edit;
        return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Dialog> ReadDialogTemplate(const DLGTEMPLATE* dialog_template) {
    TemplateCursor cursor(dialog_template);
    const auto header = cursor.Take<DLGTEMPLATE>();
    auto dialog = std::make_unique<Dialog>();
    dialog->style = header.style;
    dialog->rect = DialogRect{header.x, header.y, header.cx, header.cy};
    cursor.TakeNameOrOrdinal();  // menu: dialogs here have none
    cursor.TakeNameOrOrdinal();  // window class: always the dialog class
    dialog->title = cursor.TakeString();
    // With DS_SETFONT a point size and a face name follow the caption; both are skipped.
    if (header.style & DS_SETFONT) {
        cursor.Take<uint16_t>();
        cursor.TakeString();
    }

    for (unsigned i = 0; i < header.cdit; ++i) {
        cursor.AlignTo(4);
        const auto item = cursor.Take<DLGITEMTEMPLATE>();
        const auto window_class = cursor.TakeNameOrOrdinal();
        const auto title = cursor.TakeNameOrOrdinal();
        // The creation data's byte count comes first; the data itself is skipped.
        cursor.Skip(cursor.Take<uint16_t>());

        auto control = std::make_unique<DialogControl>();
        if (!KindOf(window_class, item.style, &control->kind, &control->class_name)) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            // The dialog built so far is freed with its unique_ptr.
            return nullptr;
        }
        control->window.proc = DialogControlProc;
        // The Dialog stays on the heap behind its unique_ptr, so this address holds while the
        // dialog lives.
        control->dialog = &dialog->window;
        control->id = item.id;
        control->style = item.style;
        control->rect = DialogRect{item.x, item.y, item.cx, item.cy};
        // An ordinal title leaves the control's text empty.
        control->text = title.name;
        // WS_DISABLED in the template starts the control disabled.
        control->enabled = (item.style & WS_DISABLED) == 0;
        dialog->controls.push_back(std::move(control));
    }
    return dialog;
}

}  // namespace os
