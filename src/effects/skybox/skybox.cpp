/*
 * Sky box effect: init builds the shader and stores the position, the scaled size and the cube
 * texture, and setCamera derives a private camera each frame. render applies that camera, switches
 * off depth testing, culling and texture-coordinate generation, and draws a cube of immediate-mode
 * triangles whose texture coordinates equal their corner positions. Each fragment therefore
 * samples the cube map in its direction from the cube centre. Afterwards depth testing comes back
 * on, the cube-map target goes off, and the seamless setting returns to its earlier value.
 */
#include "effects/skybox/skybox.h"

#include <array>
#include <stdexcept>

#include <GL/glew.h>

#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture_cube.h"

namespace Effects {

namespace {

// Corners of a cube from -1 to 1; each one doubles as its own cube-map lookup direction.
constexpr std::array<std::array<float, 3>, 8> kCorners{{
    {-1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f},
    {-1.0f, -1.0f, 1.0f},
    {1.0f, -1.0f, 1.0f},
    {-1.0f, 1.0f, -1.0f},
    {1.0f, 1.0f, -1.0f},
    {-1.0f, -1.0f, -1.0f},
    {1.0f, -1.0f, -1.0f},
}};

// Two triangles per face.
constexpr std::array<int, 36> kIndices{0, 1, 2, 1, 3, 2, 1, 5, 3, 5, 7, 3, 5, 4, 7, 4, 6, 7,
                                       4, 0, 6, 0, 2, 6, 4, 5, 0, 5, 1, 0, 2, 3, 6, 3, 7, 6};

// How much of the scene camera's movement the sky follows.
constexpr float kParallax = 0.1f;

}  // namespace

SkyBox::SkyBox() = default;

SkyBox::~SkyBox() = default;

void SkyBox::init(const glm::vec3& position, float size, std::shared_ptr<TextureCube> cube) {
    if (_initialized) throw std::runtime_error("SkyBox::init() called twice!");
    _shader = std::make_unique<ShaderProgram>("data/effects/skybox/skybox.vert", "data/effects/skybox/skybox.frag");
    _position = position;
    // Stored already scaled, and setCamera derives its planes from it: size 50 gives 500, a near
    // plane of 0.5 and a far plane of 5000.
    _size = size * 10.0f;
    _cube = std::move(cube);
    _initialized = true;
}

void SkyBox::initFromFiles(const glm::vec3& position, const std::string& base_path, const std::string& extension) {
    init(position, 50.0f, std::make_shared<TextureCube>(base_path, extension, true, false));
}

void SkyBox::setCamera(const std::shared_ptr<Camera>& camera, int width, int height, float aspect) {
    if (!camera) {
        _camera_set = false;
        return;
    }
    // A copy by value, so the clip planes and eye set here never reach the scene camera.
    _camera = *camera;
    _camera.znear = _size * 0.001f;
    _camera.zfar = _size * 10.0f;
    // Same direction of view, from a position shrunk towards the origin.
    const glm::vec3 eye = kParallax * camera->eye;
    // Target minus eye is the view direction; adding it to the shrunk eye keeps the direction and
    // moves only the position. Example: eye (10, 0, 0) looking at (10, 0, -5) becomes eye (1, 0,
    // 0) looking at (1, 0, -5).
    _camera.LookAt(eye, eye + (camera->target - camera->eye), camera->up);
    _width = width;
    _height = height;
    _aspect = aspect;
    _camera_set = true;
}

void SkyBox::render(double /*time*/) {
    if (!_initialized) throw std::runtime_error("SkyBox::render() called without initializing effect!");
    if (!_camera_set) throw std::runtime_error("SkyBox::render() called without setting camera first");
    // Uses the size and aspect stored by the last setCamera, not those of the current frame.
    _camera.Apply(_width, _height, _aspect);

    _shader->Bind();
    _shader->SetFloat3("Color", _color.r, _color.g, _color.b);

    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    // Generated texture coordinates would replace the per-vertex coordinates given below.
    for (const GLenum coordinate : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}) {
        glDisable(coordinate);
    }
    // Seen from inside, the faces would otherwise risk being culled by their winding.
    glDisable(GL_CULL_FACE);
    // Filtering across face edges: without it every edge of the cube shows as a dotted line.
    const GLboolean seamless = glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_CUBE_MAP);
    // With no cube, name 0 is bound, so the box draws with the default cube texture.
    glBindTexture(GL_TEXTURE_CUBE_MAP, _cube ? _cube->id : 0);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Translate, then scale, then rotate: the sky turns about its own centre, and size does not
    // move that centre.
    glTranslatef(_position.x, _position.y, _position.z);
    glScalef(_size, _size, _size);
    glRotatef(_rotation, 0.0f, 1.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (const int index : kIndices) {
        const std::array<float, 3>& corner = kCorners[static_cast<size_t>(index)];
        glTexCoord3f(corner[0], corner[1], corner[2]);
        glVertex3f(corner[0], corner[1], corner[2]);
    }
    glEnd();
    glPopMatrix();

    // Depth testing is switched on whatever its state was before render.
    glEnable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    if (!seamless) glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
}

}  // namespace Effects
