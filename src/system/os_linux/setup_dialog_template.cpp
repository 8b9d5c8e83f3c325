/*
 * Builds a dialog template byte by byte: first a DLGTEMPLATE header, then zero words for the menu
 * and class, then the title as 16-bit characters. Each item follows at a 4-byte boundary as a
 * DLGITEMTEMPLATE, then its class name, then its title or an ordinal, then a zero creation-data
 * word. Each write first reserves room with MakeRoom, and Put then copies without checks, moving
 * _position forward and _free down together. Each AddItem also raises the item count stored in the
 * header.
 */
#include "system/os_linux/setup_dialog_template.h"

#include <cstring>
#include <new>

#include "util/exit/exit.h"

namespace {

// The header is written at offset 0, so this offset locates the item count inside the buffer.
constexpr size_t kItemCountOffset = offsetof(os::DLGTEMPLATE, cdit);

// Bytes needed to reach the next multiple of 4: position 6 gives 2, and position 8 gives 0.
size_t Padding4(size_t position) { return (4 - position % 4) % 4; }

}  // namespace

DialogTemplateBuilder::DialogTemplateBuilder(unsigned style, unsigned ex_style, int x, int y, int cx, int cy,
                                             const char* title)
    : _buffer(kInitialCapacity), _free(kInitialCapacity) {
    os::DLGTEMPLATE header{};
    header.style = style;
    header.dwExtendedStyle = ex_style;
    header.cdit = 0;
    header.x = static_cast<int16_t>(x);
    header.y = static_cast<int16_t>(y);
    header.cx = static_cast<int16_t>(cx);
    header.cy = static_cast<int16_t>(cy);
    // Room for the header, the two words and the title is reserved at once, so the Puts that
    // follow stay inside the buffer.
    MakeRoom(sizeof header + 2 * sizeof(uint16_t) + WideSize(title));
    Put(&header, sizeof header);
    PutWord(0);  // no menu
    PutWord(0);  // the standard dialog class
    PutWide(title);
}

void DialogTemplateBuilder::AddItem(const char* title, uint16_t id, const char* class_name, unsigned style, int x,
                                    int y, int cx, int cy) {
    // A missing title is written as the two words 0xFFFF and 0.
    const size_t title_size = title ? WideSize(title) : 2 * sizeof(uint16_t);
    const size_t body = sizeof(os::DLGITEMTEMPLATE) + WideSize(class_name) + title_size + sizeof(uint16_t);
    const size_t lead = Padding4(_position);
    // The leading pad, the body and the trailing pad are reserved together. For example, at
    // position 30 with a 50-byte body, the lead is 2, and the trail is Padding4(82) = 2, so 54
    // bytes are reserved.
    MakeRoom(lead + body + Padding4(_position + lead + body));

    PadTo4();
    os::DLGITEMTEMPLATE item{};
    item.style = style | os::WS_CHILD;
    item.dwExtendedStyle = 0;
    item.x = static_cast<int16_t>(x);
    item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx);
    item.cy = static_cast<int16_t>(cy);
    item.id = id;
    Put(&item, sizeof item);
    PutWide(class_name);
    if (title) {
        PutWide(title);
    } else {
        PutWord(0xFFFF);
        PutWord(0);
    }
    PutWord(0);  // no creation data
    PadTo4();

    // The count is copied out and back with memcpy rather than through a uint16_t pointer into the
    // byte buffer.
    uint16_t count;
    std::memcpy(&count, _buffer.data() + kItemCountOffset, sizeof count);
    ++count;
    std::memcpy(_buffer.data() + kItemCountOffset, &count, sizeof count);
}

size_t DialogTemplateBuilder::WideSize(const char* text) { return (std::strlen(text) + 1) * sizeof(uint16_t); }

void DialogTemplateBuilder::MakeRoom(size_t size) {
    if (size <= _free) return;
    size_t capacity = _buffer.size();
    while (capacity - _position < size) capacity *= 2;
    try {
        _buffer.resize(capacity);
    } catch (const std::bad_alloc&) {
        ExitMsgFmt(__FILE__, __LINE__, "Failed to grow the dialog template to {} bytes", capacity);
    }
    _free = capacity - _position;
}

void DialogTemplateBuilder::Put(const void* data, size_t size) {
    std::memcpy(_buffer.data() + _position, data, size);
    _position += size;
    _free -= size;
}

void DialogTemplateBuilder::PutWord(uint16_t word) { Put(&word, sizeof word); }

void DialogTemplateBuilder::PutWide(const char* text) {
    for (const char* c = text;; ++c) {
        // Each char becomes one 16-bit word from its unsigned byte, terminator included. Only
        // ASCII keeps its characters this way; a multi-byte UTF-8 character becomes several words.
        PutWord(static_cast<unsigned char>(*c));
        if (*c == '\0') break;
    }
}

void DialogTemplateBuilder::PadTo4() {
    for (size_t pad = Padding4(_position); pad > 0; --pad) {
        const unsigned char zero = 0;
        Put(&zero, 1);
    }
}

DialogTemplateBuilder& AddDialogItem(DialogTemplateBuilder& builder, const char* title, uint16_t id,
                                     const char* class_name, unsigned style, int x, int y, int cx, int cy) {
    builder.AddItem(title, id, class_name, style, x, y, cx, cy);
    return builder;
}
