/*
 * Volumetric cloud effect driven by compute shaders. Construction needs a current GL context: it
 * builds three shader programs, computes the two noise volumes and the weather map, then makes an
 * offscreen framebuffer and the image set at the starting 64 x 64. Each render runs the cloud pass
 * while the framebuffer is bound, then composites. The framebuffer's colour and depth go on units
 * 0 and 2 and the first cloud image on unit 1, and a full-screen rectangle is drawn with alpha
 * blending. resize rebuilds only the size-dependent parts; the noise textures are made once.
 */
#include "effects/volsmoke/volsmoke.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/geometric.hpp>

#include "system/os_linux/gl_context.h"
#include "util/camera/camera.h"
#include "util/easydraw/easydraw.h"
#include "util/exit/exit.h"
#include "util/fbo/fbo.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderprogram.h"

namespace Effects {

namespace {

// CloudDispatchSize rounds the picture up to whole groups of this side.
constexpr uint32_t kCloudGroupSide = 16;
// Local sizes of the noise programs: 4 x 4 x 4 for the volumes, 8 x 8 for the weather map.
constexpr uint32_t kVolumeGroupSide = 4;
constexpr uint32_t kWeatherGroupSide = 8;

// A volume of side^3 RGBA8 texels on unit 0, filled by a compute program through image unit 0.
GLuint ComputeVolume(const char* program_file, int32_t side, bool send_resolution) {
    // The program object lives only for this call.
    ShaderProgram program(program_file);
    GLuint volume = 0;
    glGenTextures(1, &volume);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_3D, volume);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Level 0 storage with no data; the dispatch below fills it.
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, side, side, side, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenerateMipmap(GL_TEXTURE_3D);
    glBindImageTexture(0, volume, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);

    program.Bind();
    // Only for programs that take the resolution; the sides are sent as floats.
    if (send_resolution) program.SetFloat3("u_resolution", side, side, side);
    program.SetInt("outVolTex", 0);
    // A layered binding, so the program sees the whole 3D volume rather than a single layer; it
    // replaces the earlier binding on image unit 0.
    glBindImageTexture(0, volume, 0, GL_TRUE, 0, GL_READ_WRITE, GL_RGBA8);
    // Example: 128 / 4 gives 32 groups per axis, and 32 x 4 covers all 128 texels; the two volume
    // sides are multiples of 4.
    const auto groups = static_cast<GLuint>(side) / kVolumeGroupSide;
    glDispatchCompute(groups, groups, groups);
    // The image stores must land before the mip chain is built from them and before sampling.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
    // Rebuilds the smaller levels from the computed level 0, since sampling uses the mipmapped
    // minifying filter.
    glGenerateMipmap(GL_TEXTURE_3D);
    return volume;
}

}  // namespace

// The noise textures come first, then the framebuffer and images at the default 64 x 64 until
// resize is called.
VolSmoke::VolSmoke()
    : _clouds_shader(std::make_unique<ShaderProgram>("data/effects/volsmoke/volumetric_clouds.comp")),
      _post_shader(std::make_unique<ShaderProgram>("data/effects/volsmoke/screen.vert",
                                                   "data/effects/volsmoke/post_processing.frag")),
      _weather_shader(std::make_unique<ShaderProgram>("data/effects/volsmoke/weather.comp")) {
    GeneratePerlinWorley();
    GenerateWorley();
    GenerateWeatherMap();
    _fbo = std::make_unique<FBO>(_width, _height, FBOType::DepthTextureRgba8, 0);
    CreateImageTextures();
}

VolSmoke::~VolSmoke() {
    // Without a current context, nothing is deleted.
    if (!os::IsGLContextCurrent()) return;
    DeleteImageTextures();
    // A texture is deleted only if it was made, that is, nonzero.
    for (GLuint* texture : {&_weather_map, &_perlin_worley, &_worley32}) {
        if (*texture != 0) glDeleteTextures(1, texture);
    }
}

// Rounds each side up with (side + 15) / 16, and a negative side counts as 0. Example: 1920 x 1080
// gives 120 x 68 x 1 groups, since 1095 / 16 = 68 in integer division.
DispatchSize VolSmoke::CloudDispatchSize(int32_t width, int32_t height) {
    const auto groups = [](int32_t side) {
        return (static_cast<uint32_t>(std::max(side, 0)) + kCloudGroupSide - 1) / kCloudGroupSide;
    };
    return {groups(width), groups(height), 1};
}

void VolSmoke::GeneratePerlinWorley() {
    // Returns at once when the volume exists, so repeated calls cost nothing.
    if (_perlin_worley != 0) return;
    LogVerbose("computing perlinworley!");
    _perlin_worley = ComputeVolume("data/effects/volsmoke/perlinworley.comp", kPerlinWorleySide, true);
    LogVerbose("computed!!");
}

void VolSmoke::GenerateWorley() {
    if (_worley32 != 0) return;
    LogVerbose("computing worley 32!");
    _worley32 = ComputeVolume("data/effects/volsmoke/worley.comp", kWorleySide, false);
    LogVerbose("computed!!");
}

void VolSmoke::GenerateWeatherMap() {
    if (_weather_map != 0) return;
    LogVerbose("computing weather!");
    _weather_map = create_image_texture(kWeatherSide, kWeatherSide);
    // Write-only on image unit 0 as RGBA32F; with the 8 x 8 local size, 1024 / 8 = 128 groups per
    // axis cover the map.
    glBindImageTexture(0, _weather_map, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
    _weather_shader->Bind();
    _weather_shader->SetVec3("seed", _seed);
    _weather_shader->SetFloat("perlinFrequency", _perlin_frequency);
    const GLuint groups = kWeatherSide / kWeatherGroupSide;
    glDispatchCompute(groups, groups, 1);
    // The cloud pass samples the map.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
    LogVerbose("weather computed!!");
    _seed = glm::vec3(0.0f);
}

void VolSmoke::CreateImageTextures() {
    // Only the names made by this loop remain in the set; old ones must be deleted first, as
    // resize does.
    _image_textures.textures.clear();
    for (int32_t i = 0; i < kImageCount; ++i) _image_textures.textures.push_back(create_image_texture(_width, _height));
    _image_textures.count = kImageCount;
}

void VolSmoke::DeleteImageTextures() {
    // count is kept equal to the number of names in the list.
    for (const uint32_t texture : _image_textures.textures) glDeleteTextures(1, &texture);
    _image_textures.textures.clear();
    _image_textures.count = 0;
}

void VolSmoke::resize(int width, int height) {
    // Calling with the current size does nothing, so it can be called every frame.
    if (width == _width && height == _height) return;
    if (width < 1 || height < 1) return;
    _width = width;
    _height = height;
    // The framebuffer and then the images follow the new size; the noise textures do not depend on
    // it.
    _fbo->Resize(width, height);
    DeleteImageTextures();
    CreateImageTextures();
}

void VolSmoke::setCamera(std::shared_ptr<Camera> camera) { _camera = std::move(camera); }

void VolSmoke::CloudPass(float time) {
    _light_direction = glm::normalize(_light_direction);
    // The sun is placed a million units out along the light direction, and the direction sent
    // below is recomputed from that point, giving the same unit vector up to rounding.
    _sun_position = _light_direction * 1000000.0f + _camera->eye;
    bind_image_textures(_image_textures);

    ShaderProgram& shader = *_clouds_shader;
    shader.Bind();
    shader.SetVec2("iResolution", static_cast<float>(_width), static_cast<float>(_height));
    shader.SetFloat("iTime", time);
    shader.SetMat4("inv_proj", glm::inverse(_camera->projection));
    // The shake translation is applied to the view before inverting, so the rays follow the shaken
    // camera.
    shader.SetMat4("inv_view", glm::inverse(glm::translate(_camera->view, _camera->shake)));
    shader.SetVec3("cameraPosition", _camera->eye);
    shader.SetFloat("u_NearPlane", _camera->znear);
    shader.SetFloat("u_FarPlane", _camera->zfar);
    shader.SetVec3("lightDirection", glm::normalize(_sun_position - _camera->eye));
    shader.SetVec3("lightColor", _light_color);
    shader.SetFloat("coverage_multiplier", _coverage);
    shader.SetFloat("cloudSpeed", _cloud_speed);
    shader.SetFloat("crispiness", _crispiness);
    shader.SetFloat("curliness", _curliness);
    // Example: the default 0.35 reaches the shader as 0.0035.
    shader.SetFloat("absorption", _absorption * 0.01f);
    shader.SetFloat("densityFactor", _density);
    shader.SetFloat("earthRadius", _earth_radius);
    shader.SetFloat("sphereInnerRadius", _sphere_inner_radius);
    shader.SetFloat("sphereOuterRadius", _sphere_outer_radius);
    shader.SetVec3("cloudColorBottom", _cloud_color_bottom);
    // The noise volumes go on units 0 and 1 and the weather map on unit 2, matching the sampler
    // indices; unit 0 is active again afterwards.
    shader.SetInt("cloud", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_3D, _perlin_worley);
    shader.SetInt("worley32", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_3D, _worley32);
    shader.SetInt("weatherTex", 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, _weather_map);
    glActiveTexture(GL_TEXTURE0);
    LogVerbose("Near {}, far {}, dist {}", _camera->znear, _camera->zfar, _camera->zfar - _camera->znear);

    const DispatchSize groups = CloudDispatchSize(_width, _height);
    glDispatchCompute(groups.x, groups.y, groups.z);
    // The composite samples the first image right after.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

void VolSmoke::render(double time) {
    if (!_camera) ExitMsg(__FILE__, __LINE__, "Clouds::render called before setCamera() was called!");
    _fbo->Bind(true);
    // Depth testing stays off for the composite too.
    glDisable(GL_DEPTH_TEST);
    CloudPass(static_cast<float>(time));
    _fbo->Unbind();

    _post_shader->Bind();
    _post_shader->SetVec2("resolution", static_cast<float>(_width), static_cast<float>(_height));
    // Framebuffer colour goes on unit 0, the first cloud image on unit 1 and framebuffer depth on
    // unit 2.
    _post_shader->SetInt("screenTexture", 0);
    _fbo->BindTexture(0);
    _post_shader->SetInt("cloudTEX", 1);
    glActiveTexture(GL_TEXTURE1);
    // front() is the first of kImageCount images; the list is only empty between the delete and
    // create calls inside resize.
    glBindTexture(GL_TEXTURE_2D, _image_textures.textures.front());
    _post_shader->SetInt("depthTex", 2);
    _fbo->BindDepthTexture(2);
    _post_shader->SetInt("wireframe", 0);
    glActiveTexture(GL_TEXTURE0);

    // Blending stays enabled with this function after render returns.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_rect(-1.0f, -1.0f, 2.0f, 2.0f);
}

}  // namespace Effects
