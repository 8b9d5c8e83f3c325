/*
 * Keeps a camera's view matrix from eye, target and up, and loads it into OpenGL with a viewport
 * and perspective projection. LookAt and Roll rebuild view at once. SetYfov and SetNearFar only
 * store values that take effect at the next Apply. Apply picks the viewport from width and aspect,
 * builds the projection from yfov, znear and zfar, and loads view moved by shake as the model-view
 * matrix.
 */
#include "util/camera/camera.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "util/exit/exit.h"

namespace {

constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kHalfDegreesToRadians = 0.00872664619f;
// Far beyond any viewport the driver accepts, yet (height - it) / 2 cannot overflow.
constexpr float kViewportHeightLimit = 1073741824.0f;

// The picture's height for the full width at that aspect. An aspect of 0 (or one that gives no
// number) has no such height: the picture then takes the whole window.
int32_t PictureHeight(int32_t width, int32_t window_height, float aspect) {
    // Width 800 at aspect 16 / 9 gives 450. Aspect 0 gives infinity, so the window height is used
    // instead.
    const float height = static_cast<float>(width) / aspect;
    if (!std::isfinite(height)) return window_height;
    return static_cast<int32_t>(std::clamp(height, -kViewportHeightLimit, kViewportHeightLimit));
}

}  // namespace

glm::mat4 look_at(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    return glm::lookAtRH(eye, target, up);
}

void Camera::LookAt(const glm::vec3& new_eye, const glm::vec3& new_target, const glm::vec3& new_up) {
    eye = new_eye;
    target = new_target;
    up = new_up;
    view = look_at(eye, target, up);
}

void Camera::SetYfov(float degrees) { yfov = degrees; }

void Camera::SetNearFar(float near_plane, float far_plane) {
    znear = near_plane;
    zfar = far_plane;
}

void Camera::Roll(float degrees) {
    const glm::vec3 forward = glm::normalize(target - eye);
    const float angle = degrees * kDegreesToRadians;
    // The side vector cross(up, forward) is turned towards up by the angle. The new up is taken
    // perpendicular to both forward and that side.
    const glm::vec3 side = glm::normalize(glm::cross(up, forward) * std::cos(angle) + up * std::sin(angle));
    up = glm::cross(forward, side);
    view = look_at(eye, target, up);
}

glm::mat4 Camera::Apply(int32_t width, int32_t height, float aspect) {
    if (width < 0 || height < 0 || width > 10000 || height > 10000) {
        ExitMsgFmt(__FILE__, __LINE__, "Sanity check failed on width/height {}/{}", width, height);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A zero height becomes 1 for the centring.
    const int32_t window_height = height != 0 ? height : 1;
    const int32_t picture_height = PictureHeight(width, window_height, aspect);
    // A 600-pixel window with a 450-pixel picture starts it at y = 75, leaving equal bands above
    // and below.
    glViewport(0, (window_height - picture_height) / 2, width, picture_height);

    // Written as negated comparisons so a NaN plane also ends the run.
    if (!(znear >= 0.0f) || !(zfar >= 0.0f)) ExitMsgFmt(__FILE__, __LINE__, "Invalid znear/zfar of {}/{}", znear, zfar);
    // The half-angle tangent of yfov sets the vertical scale; the horizontal one divides it by the
    // aspect as well.
    const float t = std::tan(yfov * kHalfDegreesToRadians);
    projection = glm::mat4(0.0f);
    projection[0][0] = 1.0f / (aspect * t);
    projection[1][1] = 1.0f / t;
    // Maps eye depths from znear to zfar onto the depth range, with w taken from -z.
    projection[2][2] = -(zfar + znear) / (zfar - znear);
    projection[2][3] = -1.0f;
    projection[3][2] = -2.0f * zfar * znear / (zfar - znear);
    glLoadMatrixf(glm::value_ptr(projection));

    glMatrixMode(GL_MODELVIEW);
    // Shake moves the picture in view space without touching the stored view.
    const glm::mat4 model_view = glm::translate(view, shake);
    glLoadMatrixf(glm::value_ptr(model_view));
    return projection;
}
