#pragma once

#include <span>
#include <string>

class Texture;

// Reads the image file as an asset and decodes it into the texture; see load_image_from_memory.
bool load_image_file(Texture& texture, const std::string& file_name, bool flip);

// Decodes an encoded image (PNG, JPEG, BMP, Radiance HDR brought to 8 bits) of 3 or 4 channels into
// the texture's imageData, bpp, width, height, format and internalFormat. With flip the picture's
// bottom row comes first, as OpenGL expects. Anything it cannot decode ends the run; the result is
// true otherwise.
bool load_image_from_memory(Texture& texture, const std::string& name, std::span<const unsigned char> bytes, bool flip);
