#pragma once

#include <string>
#include <vector>

// The OpenGL extensions the graphics toolkit relies on, by GLEW flag name, in the order checked.
std::vector<std::string> FindMissingGLExtensions();

// The warning listing the missing extensions ("Extension X ..." or "Extensions X, Y ...").
std::string MissingExtensionsText(const std::vector<std::string>& missing);

// Returns when every extension is there or the user goes on anyway; Cancel ends the process with
// exit code 1. Needs a current context and an initialised GLEW.
void CheckGLExtensions();
