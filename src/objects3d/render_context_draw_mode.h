#pragma once

#include <cstdint>
#include <string>

// The pass a primitive is drawn for.
enum class RenderContextDrawMode : int32_t {
    Normal = 0,
    ShadowAmbient = 1,
    ShadowDepthWrite = 2,
    ShadowLighting = 3,
    Glow = 4,
    MAX = 5,
};

// "Normal" ... "Glow", "MAX"; throws std::runtime_error for any other value.
std::string GetRenderContextDrawModeString(RenderContextDrawMode mode);
// "RenderContextDrawMode::Normal" ... "RenderContextDrawMode::Glow", "INVALID" for anything else.
std::string GetRenderContextDrawModeQualifiedString(RenderContextDrawMode mode);
