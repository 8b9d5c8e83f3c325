#pragma once

#include <span>
#include <string>

// The PNG decoder grows its buffer for image data to the length a chunk claims before it reads a
// byte of it, so a few dozen bytes claiming a 2 GB chunk cost 2 GB. Returns why a PNG whose chunks
// run past the end of its bytes must not reach it, or an empty string.
std::string png_chunk_fault(std::span<const unsigned char> bytes);
