#pragma once

#include <glm/vec3.hpp>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Light;

// The family of production 8's model scenes: glTF models, a camera and a light in one container,
// which is all such a scene holds. Every frame the camera follows the common camera tracks, the
// scene moves what it animates, and the container draws.
class Ko22ModelScene : public Scene {
public:
    void Draw() final;
    void Reshape(int width, int height) override;

    Objects3D _objects3d;

protected:
    struct ModelBox {
        // The diagonal of the bounding box of everything shown.
        float size;
        glm::vec3 centre;
    };
    // Measured anew on each call: the animated nodes change it.
    ModelBox MeasureModel();
    // Camera 0 and the last light, which Draw uses.
    void AddCameraAndLight();
    // The light's shadow planes over the whole model, and shadows on.
    void CastShadows(float model_size);
    Light& LastLight();
    // The light and the container's look from the common tracks.
    void FollowCommonTracks(float model_size);

private:
    // What the scene changes after the camera is placed, before the container draws.
    virtual void Animate(float model_size) = 0;
};
