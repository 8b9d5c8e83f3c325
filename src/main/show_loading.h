#pragma once

#include <memory>

class Scenes;
struct RunSettings;

// GLEW on the current context; a failure is fatal.
void InitGlew();

// The loading half of start-up, once the window and its context exist: the loading screen comes
// up, the packed data file is read (read mode), the loading image is loaded and the scene manager
// builds the production. Every asset the production needs has been requested when it returns.
std::unique_ptr<Scenes> LoadShow(const RunSettings& settings);
