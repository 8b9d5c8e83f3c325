/*
 * Turns a RenderContextDrawMode into text in two forms: a bare name that also covers MAX, and a
 * qualified name of the kind GetShaderName writes into a program's name.
 */
#include "objects3d/render_context_draw_mode.h"

#include <stdexcept>

std::string GetRenderContextDrawModeString(RenderContextDrawMode mode) {
    switch (mode) {
        case RenderContextDrawMode::Normal:
            return "Normal";
        case RenderContextDrawMode::ShadowAmbient:
            return "ShadowAmbient";
        case RenderContextDrawMode::ShadowDepthWrite:
            return "ShadowDepthWrite";
        case RenderContextDrawMode::ShadowLighting:
            return "ShadowLighting";
        case RenderContextDrawMode::Glow:
            return "Glow";
        // MAX has a bare name here, but the qualified variant has no case for it and returns
        // "INVALID".
        case RenderContextDrawMode::MAX:
            return "MAX";
    }
    // Every enumerator returns above, so this is reached only for a value outside them, such as
    // one cast from an int.
    throw std::runtime_error("GetRenderContextDrawModeString logic error");
}

std::string GetRenderContextDrawModeQualifiedString(RenderContextDrawMode mode) {
    switch (mode) {
        case RenderContextDrawMode::Normal:
            return "RenderContextDrawMode::Normal";
        case RenderContextDrawMode::ShadowAmbient:
            return "RenderContextDrawMode::ShadowAmbient";
        case RenderContextDrawMode::ShadowDepthWrite:
            return "RenderContextDrawMode::ShadowDepthWrite";
        case RenderContextDrawMode::ShadowLighting:
            return "RenderContextDrawMode::ShadowLighting";
        case RenderContextDrawMode::Glow:
            return "RenderContextDrawMode::Glow";
        default:
            return "INVALID";
    }
}
