#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <FTGL/ftgl.h>

// Strings drawn with a TrueType or OpenType font read through the data file. Positions are
// fractions of the area given to Reshape, and sizes follow its width: a font of face size F is
// F pixels high at a width of 1280, so a call looks the same at every resolution.
class Text {
public:
    // Type 0 renders glyphs into textures (FTBufferFont), type 1 draws their outlines as lines.
    Text(const std::string& font_file, unsigned int face_size, int32_t type);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    void Reshape(int width, int height);
    // Binds the type's program and a pixel projection over the area, y upward.
    void SetGLState();
    void BindShader();

    // One line whose baseline starts at (x, y) of the area; x_scale stretches it horizontally only.
    void Print(float x, float y, float x_scale, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // Lines laid out in a box box_width x the area's width wide and box_height x its height tall,
    // whose lower left corner is at (x, y). x_alignment is FTGL's (0 left, 1 centre, 2 right,
    // 3 justify); y_alignment 0 puts the first line at the top of the box, 1 centres the block in
    // it, 2 and 3 stand the block on its bottom edge.
    void PrintAligned(float x, float y, float box_width, float box_height, float line_spacing, int x_alignment,
                      int y_alignment, const char* format, ...) __attribute__((format(printf, 9, 10)));
    // At the current matrices, in the font's units.
    void PrintRaw(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int32_t GetType() const { return _type; }
    // Owners may change the face size (at 72 dpi).
    FTFont& GetFont() { return *_font; }
    // The face size at 72 dpi. A size below 1 has no letters to draw: false, and the face keeps
    // its size (FTGL takes it unsigned, which would make a negative size huge).
    bool SetFaceSize(int32_t size);
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

private:
    void CheckReshaped() const;

    int32_t _type;
    // FTGL reads the face from this memory, so it is declared before the font and outlives it.
    std::vector<char> _font_data;
    std::unique_ptr<FTFont> _font;
    int _width = -1;
    int _height = -1;
};

// The vertical arithmetic of Text::PrintAligned, in the font's units at its face size.
// The gap that the lines after the first add: (newlines - 1) x 0.5 x spacing x first line height.
float text_line_gap(int32_t newline_count, float line_spacing, float first_line_height);
// How far the first baseline sits above the box's bottom edge, given the box height, the height
// of the first line's bounding box and that of the whole block (its bounding box plus the gap).
// An alignment outside 0 to 3 ends the run.
float text_aligned_y_offset(int32_t y_alignment, float box_height, float first_line_height, float block_height);
