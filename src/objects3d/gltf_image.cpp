/*
 * Decodes each image the glTF parser hands over into RGBA pixels and stores them back on the
 * tinygltf::Image. Before decoding, an image held in a buffer view has that view's range checked
 * against its buffer. Empty data, a bad view and a failed decode each add a line naming the image
 * to the parser's error text and return false.
 */
#include "objects3d/gltf_image.h"

#include <span>

#include "objects3d/gltf_parser.h"
#include "util/texture/rgba_image_decoder.h"

namespace {

// The largest width times height the decoder is asked to accept.
constexpr uint64_t kMaxPixels = 8192ull * 8192ull;

bool ViewInsideBuffer(const tinygltf::Model& model, int view_index) {
    if (view_index < 0 || static_cast<size_t>(view_index) >= model.bufferViews.size()) return false;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(view_index)];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) return false;
    const size_t size = model.buffers[static_cast<size_t>(view.buffer)].data.size();
    // The subtraction after the first test stops offset + length from overflowing.
    return view.byteOffset <= size && view.byteLength <= size - view.byteOffset;
}

}  // namespace

bool gltf_load_image_data(tinygltf::Image* image, int image_index, std::string* error, std::string* /*warning*/,
                          int /*requested_width*/, int /*requested_height*/, const unsigned char* bytes, int size,
                          void* user_data) {
    const auto& model = *static_cast<const tinygltf::Model*>(user_data);
    // The image is named by its index and name in every error line, so a parser error lists each
    // refused image separately.
    const std::string what = "image[" + std::to_string(image_index) + "] name = \"" + image->name + "\"";
    if (image->bufferView >= 0 && !ViewInsideBuffer(model, image->bufferView)) {
        if (error != nullptr) *error += what + ": buffer view lies outside its buffer\n";
        return false;
    }
    if (size <= 0) {
        if (error != nullptr) *error += what + ": no image data\n";
        return false;
    }
    RgbaImage decoded;
    std::string reason;
    if (!decode_image_rgba(std::span(bytes, static_cast<size_t>(size)), kMaxPixels, &decoded, &reason)) {
        if (error != nullptr) *error += what + ": cannot decode: " + reason + "\n";
        return false;
    }
    image->width = decoded.width;
    image->height = decoded.height;
    // The component count is fixed at 4, and the pixel type follows the decoded bits; the loader
    // multiplies the two to get bytes per pixel.
    image->component = 4;
    image->bits = decoded.bits;
    image->pixel_type =
        decoded.bits == 16 ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded.pixels);
    return true;
}
