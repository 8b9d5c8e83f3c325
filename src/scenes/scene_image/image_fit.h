#pragma once

// Where a picture lands in the unit square of the viewport.
struct ImageRect {
    float x;
    float y;
    float width;
    float height;
};

// The largest rectangle of the image's aspect that fits the scene's, centred: bars left and right
// when the scene is wider than the image, else at top and bottom. Single precision throughout, in
// this order, so that an image of the scene's own aspect fills the square exactly.
inline ImageRect fit_image(float image_aspect, float scene_aspect) {
    const float b = image_aspect * (1.0f / scene_aspect);
    const float d = 1.0f / (image_aspect * (1.0f / scene_aspect));
    if (d > 1.0f) return ImageRect{(1.0f - b) * 0.5f, 0.0f, b, 1.0f};
    return ImageRect{0.0f, (1.0f - d) * 0.5f, 1.0f, d};
}
