/*
 * Point lights share one depth cube map and one framebuffer, held in file-scope names.
 * CreateShadowTextures makes them lazily, Reshape remakes the cube when the render size changes,
 * and ReleaseShadowTextures deletes both. For each cube face, BeginShadowFace saves the
 * framebuffer, buffers and viewport, pushes attributes and both matrices, and attaches that face
 * as the depth target. EndShadowFace must follow to undo all of it.
 */
#include "util/light/light.h"
#include "util/texture/cube_faces.h"

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "system/os_linux/gl_context.h"
#include "util/camera/camera.h"
#include "util/camera/hsl_to_rgb.h"
#include "util/light/to_lower.h"
#include "util/log/log.h"
#include "util/music/music.h"

namespace {

// Shared by every light; made on demand and kept for the run.
GLuint shadow_texture = 0;
GLuint shadow_framebuffer = 0;

// Beyond this a depth cube costs more memory than any shadow gains (4096² x 6 x 4 bytes already
// take 400 MB).
constexpr int32_t kShadowSizeCap = 4096;

int32_t MaxCubeMapSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &size);
    return size;
}

}  // namespace

int32_t shadow_size_for_width(int width, int32_t max_cube_map_size) {
    // Capped by the driver's limit and 4096 but never below 4, so a driver that reports 0 still
    // gets a size of 4.
    const int32_t cap = std::max(4, std::min(kShadowSizeCap, max_cube_map_size));
    int32_t size = 4;
    while (size < width && size < cap) size *= 2;
    return std::min(size, cap);
}

Light::Light() {
    // One view for each face, looking from the origin. The light's own translation comes
    // afterwards through view.
    for (size_t i = 0; i < kCubeFaceViews.size(); ++i) {
        faceViews[i] = look_at(glm::vec3(0.0f), kCubeFaceViews[i].direction, kCubeFaceViews[i].up);
    }
    SetNearFar(0.01f, 20.0f);
}

void Light::SetName(const std::string& new_name) { to_lower(name, new_name); }

void Light::SetPosition(const glm::vec3& new_position) {
    position = new_position;
    UpdateViewMatrix();
}

void Light::SetColor(float r, float g, float b) { color = glm::vec3(r, g, b); }

void Light::UpdateViewMatrix() { view = glm::translate(glm::mat4(1.0f), -position); }

// Perspective with 1 in [0][0] and [1][1], which is a 90-degree field of view at aspect 1. That is
// what one cube face covers, and it maps near_plane..far_plane to depth -1..1.
void Light::SetNearFar(float near_plane, float far_plane) {
    znear = near_plane;
    zfar = far_plane;
    shadowProjection = glm::mat4(0.0f);
    shadowProjection[0][0] = 1.0f;
    shadowProjection[1][1] = 1.0f;
    shadowProjection[2][2] = -(far_plane + near_plane) / (far_plane - near_plane);
    shadowProjection[2][3] = -1.0f;
    shadowProjection[3][2] = -2.0f * far_plane * near_plane / (far_plane - near_plane);
}

// Grows with the depth range. With near 0.01, far 20 and shadowBias -1, the result is 19.99 x
// 2e-6, about 4e-5; a shadowBias of 5 gives 19.99 x 1e-6.
float Light::GetShadowBias() const { return (zfar - znear) * (shadowBias > 0.0f ? shadowBias * 2e-7f : 2e-6f); }

void Light::CreateShadowTextures() {
    // Only the first caller allocates, so each light may call this. The compare mode with
    // GL_LEQUAL lets the lighting pass sample the cube with a depth comparison.
    if (shadow_texture == 0) {
        LogVerbose("Creating shadow textures of size {}", shadowSize);
        glGenTextures(1, &shadow_texture);
        glBindTexture(GL_TEXTURE_CUBE_MAP, shadow_texture);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_DEPTH_TEXTURE_MODE, GL_LUMINANCE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        for (GLenum i = 0; i < 6; ++i) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                         GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        }
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    // Checked on its own, so the framebuffer survives when Reshape deletes and remakes only the
    // cube.
    if (shadow_framebuffer == 0) glGenFramebuffersEXT(1, &shadow_framebuffer);
}

void Light::Reshape(int width, int height) {
    // Rebuilds only on a size change, and only once the cube exists.
    if ((width != lastWidth || height != lastHeight) && shadow_texture != 0) {
        shadowSize = shadow_size_for_width(width, MaxCubeMapSize());
        LogVerbose("Recreating shadow textures with size {}", shadowSize);
        glDeleteTextures(1, &shadow_texture);
        shadow_texture = 0;
        CreateShadowTextures();
    }
    // Recorded whether or not the cube was rebuilt, so repeating the same size does nothing.
    lastWidth = width;
    lastHeight = height;
}

glm::mat4 Light::BeginShadowFace(int face) {
    if (!shadows || face < 0 || face > 5) return glm::mat4(1.0f);
    // Kept in this light's members for EndShadowFace. They must be read before the shadow
    // framebuffer is bound below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &savedFramebuffer);
    glGetIntegerv(GL_DRAW_BUFFER, &savedDrawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &savedReadBuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport.data());
    // The cull-face mode and the polygon offset come back with the pop at the end of the face.
    glPushAttrib(GL_POLYGON_BIT | GL_VIEWPORT_BIT);

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, shadow_framebuffer);
    // The framebuffer has only a depth attachment, so colour drawing and reading are switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glViewport(0, 0, shadowSize, shadowSize);
    // Culling front faces stores the depth of back faces in the cube.
    glCullFace(GL_FRONT);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(glm::value_ptr(shadowProjection));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const glm::mat4 model_view = faceViews[static_cast<size_t>(face)] * view;
    glLoadMatrixf(glm::value_ptr(model_view));

    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(1.0f, 1.0f);
    // The face is attached on each call, so one framebuffer serves all six faces of every light.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face), shadow_texture, 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    return model_view;
}

void Light::EndShadowFace() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(savedFramebuffer));
    glDrawBuffer(static_cast<GLenum>(savedDrawBuffer));
    glReadBuffer(static_cast<GLenum>(savedReadBuffer));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    // The pop also restores the viewport and the cull mode pushed in BeginShadowFace.
    glPopAttrib();
    // Popped in the mode each was pushed in. Matrix mode is left at GL_MODELVIEW.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void Light::UpdateFromSync(Light& light, float range, Music& music) {
    // Near is 0.1% of range and far is twice range; a range of 10 gives 0.01 and 20, the defaults.
    light.SetNearFar(range * 0.001f, range * 2.0f);
    light.position = music.GetSyncVec3("light", "X", "Y", "Z");
    light.UpdateViewMatrix();
    const glm::vec3 hsl = music.GetSyncVec3("light", "H", "S", "L");
    light.color = hsl_to_rgb(hsl);
    light.intensity = music.GetSyncValue("lightIntensity");
    light.range = music.GetSyncValue("lightRange");
}

GLuint Light::GetShadowTexture() { return shadow_texture; }

GLuint Light::GetShadowFramebuffer() { return shadow_framebuffer; }

void Light::ReleaseShadowTextures() {
    // Without a current context the deletes are skipped. The names are zeroed either way, so the
    // next CreateShadowTextures makes fresh objects.
    if (os::IsGLContextCurrent()) {
        if (shadow_texture != 0) glDeleteTextures(1, &shadow_texture);
        if (shadow_framebuffer != 0) glDeleteFramebuffersEXT(1, &shadow_framebuffer);
    }
    shadow_texture = 0;
    shadow_framebuffer = 0;
}
