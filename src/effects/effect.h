#pragma once

namespace Effects {

// A self-contained drawing object that a scene (or a 3D container) keeps and asks to draw at its
// point of the frame. Owners feed it through its public fields; it owns its GL objects and is
// built only once the context exists.
class Effect {
public:
    Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Draws into the framebuffer bound at the call; each effect says what time means to it.
    virtual void render(double time) = 0;
    virtual ~Effect() = default;
};

}  // namespace Effects
