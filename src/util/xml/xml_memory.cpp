#include "util/xml/xml_memory.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kTerminatorPadding = 4;

}  // namespace

bool ParseFromMemory(TiXmlDocument& document, const char* buffer, uint32_t length) {
    if (buffer == nullptr) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    document.Clear();
    document.ClearError();

    // Read only up to the terminator slot; a length of 0 leaves an empty text.
    const size_t limit = length == 0 ? 0 : length - 1;
    const void* zero = std::memchr(buffer, 0, limit);
    const size_t text_length = zero == nullptr ? limit : static_cast<const char*>(zero) - buffer;

    std::string text;
    text.reserve(text_length + kTerminatorPadding);
    for (size_t i = 0; i < text_length; ++i) {
        if (buffer[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < text_length && buffer[i + 1] == '\n') ++i;
        } else {
            text.push_back(buffer[i]);
        }
    }
    // The parser steps over a UTF-8 sequence by its lead byte's length without looking for the end of
    // the text: zeros behind the text keep such a step inside the copy.
    text.append(kTerminatorPadding, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !document.Error();
}
