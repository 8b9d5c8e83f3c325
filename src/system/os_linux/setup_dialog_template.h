#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "system/os_linux/dialog.h"

// An in-memory dialog template: the dialog header first, then each item at the next 4-byte
// boundary, in a buffer that doubles whenever an item would not fit.
class DialogTemplateBuilder {
public:
    static constexpr size_t kInitialCapacity = 4096;

    // The header of a dialog without menu, class or font (the system font), no items yet.
    DialogTemplateBuilder(unsigned style, unsigned ex_style, int x, int y, int cx, int cy, const char* title);

    const os::DLGTEMPLATE* Template() const { return reinterpret_cast<const os::DLGTEMPLATE*>(_buffer.data()); }
    const unsigned char* Bytes() const { return _buffer.data(); }
    size_t Size() const { return _position; }
    size_t Capacity() const { return _buffer.size(); }
    size_t Free() const { return _free; }

    // Appends one item: style (WS_CHILD added), position and size in dialog units, id, class, and
    // title or, without one, the ordinal 0.
    void AddItem(const char* title, uint16_t id, const char* class_name, unsigned style, int x, int y, int cx, int cy);

private:
    // Bytes that a NUL-terminated string takes when widened to 16 bits per character.
    static size_t WideSize(const char* text);
    void MakeRoom(size_t size);
    void Put(const void* data, size_t size);
    void PutWord(uint16_t word);
    void PutWide(const char* text);
    void PadTo4();

    std::vector<unsigned char> _buffer;
    size_t _position = 0;
    size_t _free = 0;
};

// Appends one item (see DialogTemplateBuilder::AddItem) and returns the builder.
DialogTemplateBuilder& AddDialogItem(DialogTemplateBuilder& builder, const char* title, uint16_t id,
                                     const char* class_name, unsigned style, int x, int y, int cx, int cy);
