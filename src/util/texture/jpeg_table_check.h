#pragma once

#include <span>
#include <string>

// The JPEG decoder trusts its Huffman tables: it reads past a table whose code counts add up to more
// than 256 symbols, and a scan that uses a table no DHT segment defined reads the decoder's
// uninitialised memory as codes. Returns why a JPEG must not reach it, or an empty string.
std::string jpeg_huffman_table_fault(std::span<const unsigned char> bytes);
