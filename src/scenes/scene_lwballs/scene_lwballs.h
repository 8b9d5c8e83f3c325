#pragma once

#include <memory>

#include "objects3d/objects3d.h"
#include "scenes/scene.h"

class Camera;
class Material;
class Primitive;
class SceneNode;

// A three-dimensional grid of small translucent spheres, one mesh drawn instanced, whose count,
// spacing, size, twist and colour gradient come from the scene's tracks. The spheres are added to
// the picture, so they glow brighter where they overlap; no light of their own, no shadows.
class LwBalls : public Scene {
public:
    LwBalls();
    ~LwBalls() override;

    void Init() override;
    void Draw() override;
    void Reshape(int width, int height) override;

    // Released in reverse order: the node, the camera, the material, the sphere, the container.
    Objects3D _container;
    std::shared_ptr<Primitive> _sphere;
    // Its per-instance base colours carry the balls' colours, rebuilt every frame in place.
    std::shared_ptr<Material> _material;
    std::shared_ptr<Camera> _camera;
    // Its transforms carry the balls' transforms, rebuilt every frame in place.
    std::shared_ptr<SceneNode> _node;
};
