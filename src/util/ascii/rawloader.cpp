#include "util/ascii/rawloader.h"

#include <algorithm>
#include <new>

#include "util/ascii/asciiengine.h"
#include "util/ascii/colour_remap.h"
#include "util/data/data.h"
#include "util/exit/exit.h"

RawLoader::RawLoader(AsciiEngine* engine, const std::string& file, int32_t width, int32_t height)
    : _engine(engine), _width(width), _height(height) {
    // In 64 bits the product cannot wrap into a small or negative size. The file is checked before
    // the pixels are reserved, so a short file never costs an allocation of the size it claims.
    const int64_t pixel_count = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    if (width < 0 || height < 0) ExitMsg(__FILE__, __LINE__, "Failed to allocate memory for RawLoader");
    const std::vector<char> bytes = DataFile::GetFile(file, "rb", false);
    if (static_cast<int64_t>(bytes.size()) < pixel_count) {
        ExitMsgFmt(__FILE__, __LINE__, "File {} is only {} bytes, expected {}x{} image!", file, bytes.size(), width,
                   height);
    }
    try {
        _pixels.resize(static_cast<size_t>(pixel_count));
    } catch (const std::bad_alloc&) {
        ExitMsg(__FILE__, __LINE__, "Failed to allocate memory for RawLoader");
    }
    for (size_t i = 0; i < _pixels.size(); ++i) _pixels[i] = remap_ascii_colour(static_cast<uint8_t>(bytes[i]));
}

void RawLoader::Draw(int32_t x, int32_t y) {
    // 64-bit bounds: an offset near the 32-bit limits must not wrap the window back onto the image.
    const int64_t first_row = std::max<int64_t>(0, -static_cast<int64_t>(y));
    const int64_t end_row = std::min<int64_t>(AsciiEngine::kRows, static_cast<int64_t>(_height) - y);
    const int64_t first_column = std::max<int64_t>(0, -static_cast<int64_t>(x));
    const int64_t end_column = std::min<int64_t>(AsciiEngine::kColumns, static_cast<int64_t>(_width) - x);
    for (int64_t row = first_row; row < end_row; ++row) {
        const size_t image_row = static_cast<size_t>(row + y) * static_cast<size_t>(_width);
        for (int64_t column = first_column; column < end_column; ++column) {
            const uint8_t colour = _pixels[image_row + static_cast<size_t>(column + x)];
            if (colour != 0) write_colour_block(*_engine, static_cast<int>(column), static_cast<int>(row), colour);
        }
    }
}
