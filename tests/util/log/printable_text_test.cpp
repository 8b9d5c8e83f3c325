#include "util/log/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTextTest, ControlsAndBrokenBytesAreEscapedAndTheRestStays) {
    const struct {
        std::string text;
        std::string printable;
    } cases[] = {
        {"Authorization required", "Authorization required"},
        {"x11\nwayland", "x11\\x0awayland"},
        {"\x1b[2J\x1b]0;owned\a", "\\x1b[2J\\x1b]0;owned\\x07"},
        {std::string("pad\0\0", 5), "pad\\x00\\x00"},
        {"tab\there\r", "tab\\x09here\\x0d"},
        {"\x7f", "\\x7f"},
        // Printable UTF-8 is kept whole, up to four bytes a character.
        {"G\xc3\xa4ste \xe2\x82\xac \xf0\x9f\x8e\xb5", "G\xc3\xa4ste \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        // A C1 control (CSI, U+009B) moves a terminal's cursor as ESC [ does.
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong slash in two, three and
        // four bytes, a surrogate, a code point past U+10FFFF.
        {"\x80", "\\x80"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // The largest code point is still one.
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"", ""},
    };
    for (const auto& [text, printable] : cases) {
        EXPECT_EQ(PrintableText(text), printable) << text;
    }
}

}  // namespace
