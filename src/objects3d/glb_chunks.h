#pragma once

#include <span>

// Whether the binary chunk of a ".glb" file, when there is one, ends within the file. The parser
// forgets the chunk's 8-byte header when it checks the chunk's length, so a chunk up to 8 bytes
// too long would be copied from past the end of the file.
bool glb_binary_chunk_fits(std::span<const char> bytes);
