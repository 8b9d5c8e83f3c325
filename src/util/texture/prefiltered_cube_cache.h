#pragma once

#include <memory>
#include <string>

class TextureCube;

// The environment of six faces found under base_path and file_extension (rows flipped or not, as
// TextureCube loads them), prefiltered once per run: a later call for the same three shares the
// cube of the first. The cache holds each cube for the rest of the run beside its other holders,
// so no holder's release takes the GL cube map from another. Throws what the TextureCube
// constructor throws; nothing is kept then.
std::shared_ptr<TextureCube> get_prefiltered_cube(const std::string& base_path, const std::string& file_extension,
                                                  bool flip_rows);
