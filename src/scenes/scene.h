#pragma once

#include <cstdint>

class FBO;
class Music;
class Text;

// One visual part of a production. The scene manager builds it, fills the base fields, initialises
// it once, and then, in every frame a sync track selects it, reshapes it to the target it draws into
// and draws it. Every call starts from the state reset_gl_state leaves.
class Scene {
public:
    static constexpr float kDefaultAspect = 16.0f / 9.0f;

    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Loads the assets and registers the scene's own sync tracks.
    virtual void Init() = 0;
    // Draws into whatever framebuffer is bound, at the size of the last Reshape.
    virtual void Draw() = 0;
    // The default reshape: the size kept, identity projection and model-view, viewport and scissor
    // box over the whole target (the scissor test itself is left as it is).
    virtual void Reshape(int width, int height);

    // Not owned; set by the manager before Init.
    Music* _music = nullptr;
    // Shared by all scenes for their own intermediate drawing; the manager keeps it at the render size.
    FBO* _common_fbo = nullptr;
    float _aspect = kDefaultAspect;
    int32_t _width = 0;
    int32_t _height = 0;

protected:
    // The default reshape, then the text area of the scene's renderer, for sizes of at least 2 x 2.
    void TextReshape(int width, int height, Text& text);
    // The default reshape, then the 3D container at the scene's aspect.
    template <typename Container>
    void ContainerReshape(int width, int height, Container& objects) {
        Scene::Reshape(width, height);
        objects.Reshape(width, height, _aspect);
    }
};
