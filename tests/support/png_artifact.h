#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

// Writes RGBA8 pixels (bottom row first, as OpenGL reads them) as "<name>.png" into the artifact
// folder for review: $ZORVANE_TEST_ARTIFACTS when set, else build/<tree>/artifacts. Returns the
// path written, or an empty string when the file could not be written.
std::string SaveArtifactPng(const std::string& name, int width, int height, const std::vector<glm::u8vec4>& pixels);
