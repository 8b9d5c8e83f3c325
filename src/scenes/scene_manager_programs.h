#pragma once

// The two programs the scene manager presents with: a plain copy and the fourth scene's overlay.
enum class SceneManagerProgram { PlainCopy = 0, Overlay = 1 };

// Binds one of them, built on first use, with the unit square's projection and texture unit 0.
void BindSceneManagerProgram(SceneManagerProgram which);
