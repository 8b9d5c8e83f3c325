#pragma once

#include <string>

namespace tinygltf {
struct Image;
}

// The parser's image callback. Every image becomes four components of 8 bits (16-bit PNGs four of
// 16 bits, which textures refuse). The user data is the tinygltf::Model being parsed: an image in
// a buffer view is checked against its buffer before a byte of it is read, because the parser
// hands over the view's bytes unchecked. Images over 8192 x 8192 pixels are refused.
bool gltf_load_image_data(tinygltf::Image* image, int image_index, std::string* error, std::string* warning,
                          int requested_width, int requested_height, const unsigned char* bytes, int size,
                          void* user_data);
