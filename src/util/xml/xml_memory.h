#pragma once

#include <cstdint>

#include <tinyxml.h>

// Parses the document from a buffer. The byte at length - 1 is the buffer's terminator slot: the
// text is the bytes before it, up to the first zero byte. The buffer is never written. CR LF and
// lone CR become LF. A missing buffer sets the "Failed to open file" error unless one is already
// set. True when the document parsed without error.
bool ParseFromMemory(TiXmlDocument& document, const char* buffer, uint32_t length);
