/*
 * Loads one picture at Init with nearest filtering, and each frame draws it into the rectangle
 * that fit_image gives for its aspect.
 */
#include "scenes/scene_image/scene_image.h"

#include "scenes/scene_image/image_fit.h"

ImageDisplay::ImageDisplay() = default;

ImageDisplay::~ImageDisplay() = default;

void ImageDisplay::Init() {
    _texture.Load(kImageFile, false, false, GL_NEAREST, GL_NEAREST);
}

void ImageDisplay::Draw() {
    bind_texture_default_shader();
    const ImageRect rect = fit_image(_texture.GetAspectRatio(), _aspect);
    _texture.Draw(rect.x, rect.y, rect.width, rect.height);
}
