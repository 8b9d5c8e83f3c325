/*
 * Draws printf-formatted strings with FTGL fonts under one small GLSL program per font type.
 * Reshape must record a positive area before SetGLState or any print call, which exit otherwise.
 * SetGLState binds the program and a pixel projection. Print, PrintAligned and PrintRaw each
 * format into a 256-byte buffer, clear texture units 0 to 7, then render, scaled by the area's
 * width over 1280 except in PrintRaw. PrintAligned measures the text with an FTSimpleLayout and
 * places it through text_line_gap and text_aligned_y_offset.
 */
#include "util/text/text.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <GL/glew.h>
#include <GL/glu.h>

#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"

namespace {

constexpr int32_t kInline = 1;
// At 72 dpi a face size in points is that many font units, before the width scale.
constexpr unsigned int kDpi = 72;
// Sizes follow the area's width: 1 / 1280.
constexpr float kWidthScale = 0.00078125f;
constexpr int kResetTextureUnits = 8;

using TextBuffer = std::array<char, 256>;

// GLSL 1.20 reads the fixed-function colour, texture coordinate and matrices.
std::shared_ptr<ShaderConstructor> MakeTextConstructor(int32_t type) {
    auto c = std::make_shared<ShaderConstructor>("Text", 120);
    c->AddPiece(VertexBody, kInline, "\tgl_TexCoord[0] = gl_MultiTexCoord0;");
    c->AddPiece(VertexBody, kInline, "\tgl_Position = ftransform();");
    c->AddPiece(VertexBody, kInline, "\tgl_FrontColor = gl_Color;");
    if (type == 0) {
        // A buffer font's glyph textures carry the coverage in alpha; the sampler stays on unit 0.
        c->AddPiece(FragmentGlobals, kInline, "uniform sampler2D tex;");
        c->AddPiece(FragmentBody, kInline, "\tgl_FragColor = texture2D( tex, gl_TexCoord[0].st ).a * gl_Color;");
    } else {
        c->AddPiece(FragmentBody, kInline, "\tgl_FragColor = gl_Color;");
    }
    return c;
}

// Built on first use and shared by every Text of the type.
ShaderProgram& BufferFontProgram() {
    // A function-local static, so the program is built on the first BindShader call for type 0,
    // not when the program starts.
    static ShaderProgram program(MakeTextConstructor(0));
    return program;
}

ShaderProgram& OutlineFontProgram() {
    static ShaderProgram program(MakeTextConstructor(1));
    return program;
}

// Output past 255 characters is cut; the buffer always ends with a NUL.
void FormatInto(TextBuffer& buffer, const char* format, va_list args) {
    // vsnprintf returns a negative count on an encoding error, and then the buffer's contents are
    // not to be read, so the string is emptied instead.
    if (std::vsnprintf(buffer.data(), buffer.size(), format, args) < 0) buffer[0] = '\0';
}

// A buffer font binds its own glyph textures; nothing else may stay bound to the units it samples.
void UnbindTextures() {
    for (int unit = 0; unit < kResetTextureUnits; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

// A length of -1 measures up to the NUL; the box is in font units at the current face size.
FTBBox LayoutBox(FTSimpleLayout& layout, const char* text) { return layout.BBox(text, -1, FTPoint(0, 0, 0)); }

float BoxHeight(const FTBBox& box) { return box.Upper().Yf() - box.Lower().Yf(); }

// FTGL knows four alignments and draws any other value as the left one.
FTGL::TextAlignment ToAlignment(int x_alignment) {
    if (x_alignment < FTGL::ALIGN_LEFT || x_alignment > FTGL::ALIGN_JUSTIFY) return FTGL::ALIGN_LEFT;
    return static_cast<FTGL::TextAlignment>(x_alignment);
}

}  // namespace

Text::Text(const std::string& font_file, unsigned int face_size, int32_t type)
    : _type(type), _font_data(DataFile::GetFile(font_file, "rb", true)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(_font_data.data());
    switch (type) {
        case 0:
            _font = std::make_unique<FTBufferFont>(bytes, _font_data.size());
            break;
        case 1:
            _font = std::make_unique<FTOutlineFont>(bytes, _font_data.size());
            break;
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unknown font type {}", type);
    }
    // FTGL keeps a font whose face could not be read and draws nothing with it.
    if (_font->Error() != 0) ExitMsgFmt(__FILE__, __LINE__, "Failed to create font from {}", font_file);
    _font->CharMap(FT_ENCODING_UNICODE);
    _font->FaceSize(face_size, kDpi);
    _font->Outset(1.0f);
}

Text::~Text() = default;

void Text::Reshape(int width, int height) {
    _width = width;
    _height = height;
}

bool Text::SetFaceSize(int32_t size) {
    if (size < 1) return false;
    _font->FaceSize(static_cast<unsigned int>(size), kDpi);
    return true;
}

void Text::SetGLState() {
    if (_width <= 0 || _height <= 0) {
        ExitMsg(__FILE__, __LINE__, "Can't set gl state before calling Text::Reshape() at least once!");
    }
    BindShader();
    glViewport(0, 0, _width, _height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel with the origin at the bottom left, so a fraction of the area times its
    // size lands on a pixel; the print calls push, translate and scale from this identity
    // modelview.
    gluOrtho2D(0, _width, 0, _height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_SCISSOR_TEST);
}

void Text::BindShader() {
    switch (_type) {
        case 0:
            BufferFontProgram().Bind();
            break;
        case 1:
            OutlineFontProgram().Bind();
            break;
        default:
            ExitMsg(__FILE__, __LINE__, "Invalid font type");
    }
}

void Text::CheckReshaped() const {
    if (_width < 1 || _height < 1) {
        ExitMsg(__FILE__, __LINE__, "Can't print before calling Text::Reshape() at least once!");
    }
}

void Text::Print(float x, float y, float x_scale, const char* format, ...) {
    CheckReshaped();
    if (format == nullptr) return;
    TextBuffer text;
    va_list args;
    va_start(args, format);
    FormatInto(text, format, args);
    va_end(args);
    UnbindTextures();

    glPushMatrix();
    // x and y are fractions of the area: at 1920 x 1080, (0.5, 0.1) moves to pixel (960, 108).
    glTranslatef(static_cast<float>(_width) * x, static_cast<float>(_height) * y, 0.0f);
    // s is the pixel size of one font unit: at width 1920, s = 1.5, so face size 24 draws 36
    // pixels tall.
    const float s = static_cast<float>(_width) * kWidthScale;
    glScalef(x_scale * s, s, s);
    _font->Render(text.data(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
    glPopMatrix();
}

void Text::PrintAligned(float x, float y, float box_width, float box_height, float line_spacing, int x_alignment,
                        int y_alignment, const char* format, ...) {
    CheckReshaped();
    if (format == nullptr) return;
    TextBuffer text;
    va_list args;
    va_start(args, format);
    FormatInto(text, format, args);
    va_end(args);
    UnbindTextures();

    // From here on everything is in font units, because the modelview is scaled by s; pixel sizes
    // are divided by s, which makes the area's width 1280 units.
    const float s = static_cast<float>(_width) * kWidthScale;
    const std::string_view formatted(text.data());
    // The first line is everything before the first newline, or the whole text when there is none,
    // since find then returns npos.
    const int32_t newlines = static_cast<int32_t>(std::count(formatted.begin(), formatted.end(), '\n'));
    const std::string first_line(formatted.substr(0, formatted.find('\n')));

    glPushMatrix();
    glScalef(s, s, s);
    FTSimpleLayout layout;
    layout.SetAlignment(ToAlignment(x_alignment));
    layout.SetFont(_font.get());
    layout.SetLineSpacing(line_spacing);
    // A line length of 100 times the width in pixels keeps the first line from wrapping, so its
    // box is that of the unwrapped line.
    layout.SetLineLength(static_cast<float>(_width) * 100.0f);
    const float first_line_height = BoxHeight(LayoutBox(layout, first_line.c_str()));
    // _width / s is 1280, so the wrap width is 1280 x box_width units: a box_width of 0.5 wraps at
    // 640.
    layout.SetLineLength(static_cast<float>(_width) / s * box_width);
    const float text_height = BoxHeight(LayoutBox(layout, text.data()));
    const float gap = text_line_gap(newlines, line_spacing, first_line_height);
    const float box = static_cast<float>(_height) / s * box_height;
    const float offset = text_aligned_y_offset(y_alignment, box, first_line_height, text_height + gap);
    glTranslatef(static_cast<float>(_width) * x / s, static_cast<float>(_height) * y / s + offset, 0.0f);
    layout.Render(text.data(), -1, FTPoint(0, 0, 0), FTGL::RENDER_ALL);
    glPopMatrix();
}

void Text::PrintRaw(const char* format, ...) {
    CheckReshaped();
    if (format == nullptr) return;
    TextBuffer text;
    va_list args;
    va_start(args, format);
    FormatInto(text, format, args);
    va_end(args);
    UnbindTextures();
    // No push or translate: the text draws at the caller's current modelview origin, one unit per
    // font unit.
    _font->Render(text.data(), -1, FTPoint(0, 0, 0), FTPoint(0, 0, 0), FTGL::RENDER_ALL);
}

float text_line_gap(int32_t newline_count, float line_spacing, float first_line_height) {
    if (newline_count < 1) return 0.0f;
    return static_cast<float>(newline_count - 1) * 0.5f * line_spacing * first_line_height;
}

float text_aligned_y_offset(int32_t y_alignment, float box_height, float first_line_height, float block_height) {
    switch (y_alignment) {
        case 0:
            // Top: a box of 200 and a first line of 20 put the first baseline at 180.
            return box_height - first_line_height;
        case 1:
            return (box_height - block_height) * 0.5f + (block_height - first_line_height);
        case 2:
        case 3:
            return block_height - first_line_height;
        default:
            ExitMsg(__FILE__, __LINE__, "Unrecognized Y alignment of text!");
    }
}
