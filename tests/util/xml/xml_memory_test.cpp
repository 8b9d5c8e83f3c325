/*
 * Tests ParseFromMemory, which parses a byte buffer into a TiXmlDocument. It turns CR LF and lone
 * CR into LF, treats the last byte of the given length as the terminator slot, stops at the first
 * zero byte and leaves the caller's bytes unchanged. A null buffer sets a failed-open error only
 * when the document has no error yet, and a new parse replaces the earlier document.
 */
#include "util/xml/xml_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Assumes the root element r and the named child both exist, as they do in every document here.
std::string TextOf(const TiXmlDocument& document, const char* element) {
    const TiXmlElement* e = document.FirstChildElement("r")->FirstChildElement(element);
    return e->GetText();
}

TEST(ParseFromMemoryTest, CrLfAndLoneCrBecomeLfAndTheLastByteIsTheTerminatorSlot) {
    // The last byte (here 'X') stands where the terminator goes and is not part of the text.
    const std::string bytes = "<r>\r\n<a>1\r\n2</a>\r<b>3\r4\n5</b></r>X";
    TiXmlDocument document;
    // Whitespace condensing is off so that the newlines reach the text and the conversion can be
    // seen.
    document.SetCondenseWhiteSpace(false);
    ASSERT_TRUE(ParseFromMemory(document, bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(TextOf(document, "a"), "1\n2");
    EXPECT_EQ(TextOf(document, "b"), "3\n4\n5");
    // The conversion does not touch the caller's buffer: the CRs and the trailing X are still
    // there.
    EXPECT_EQ(bytes, "<r>\r\n<a>1\r\n2</a>\r<b>3\r4\n5</b></r>X");
}

TEST(ParseFromMemoryTest, TextEndsAtTheFirstZeroByteAndAReparseReplacesTheDocument) {
    // A length of 23 keeps the zero byte and the broken tail in the buffer. Parsing ends at the
    // zero, so the tail never causes an error.
    const std::string first("<r><a>x</a></r>\0<broken", 23);
    TiXmlDocument document;
    ASSERT_TRUE(ParseFromMemory(document, first.data(), static_cast<uint32_t>(first.size())));
    const std::string second = "<q/>";
    // size + 1 counts the std::string's terminator as the last-byte slot.
    ASSERT_TRUE(ParseFromMemory(document, second.data(), static_cast<uint32_t>(second.size() + 1)));
    EXPECT_EQ(document.FirstChildElement("r"), nullptr);
    EXPECT_NE(document.FirstChildElement("q"), nullptr);
}

TEST(ParseFromMemoryTest, LengthZeroReadsNothingAndFails) {
    char byte = '<';
    TiXmlDocument document;
    EXPECT_FALSE(ParseFromMemory(document, &byte, 0));
    EXPECT_TRUE(document.Error());
    // A length of zero fails with an error set and leaves the byte untouched.
    EXPECT_EQ(byte, '<');
}

TEST(ParseFromMemoryTest, MissingBufferReportsAFailedOpenUnlessAnErrorIsAlreadySet) {
    TiXmlDocument document;
    EXPECT_FALSE(ParseFromMemory(document, nullptr, 10));
    // Error id 2 with row and column 0 is the failed-open error.
    EXPECT_EQ(document.ErrorId(), 2);
    EXPECT_STREQ(document.ErrorDesc(), "Failed to open file");
    EXPECT_EQ(document.ErrorRow(), 0);
    EXPECT_EQ(document.ErrorCol(), 0);

    TiXmlDocument broken;
    const std::string bytes = "<a></b> ";
    EXPECT_FALSE(ParseFromMemory(broken, bytes.data(), static_cast<uint32_t>(bytes.size())));
    const int first_error = broken.ErrorId();
    EXPECT_NE(first_error, 2);
    // A null buffer on a document that already failed keeps the recorded parse error instead of
    // replacing it.
    EXPECT_FALSE(ParseFromMemory(broken, nullptr, 10));
    EXPECT_EQ(broken.ErrorId(), first_error);
}

TEST(ParseFromMemoryTest, Utf8ByteOrderMarkIsHonoured) {
    // The buffer starts with the UTF-8 byte order mark and ends with a space for the terminator
    // slot; the two-byte character comes back as the same bytes.
    const std::string bytes = "\xEF\xBB\xBF<r><a>\xC3\xA9</a></r> ";
    TiXmlDocument document;
    ASSERT_TRUE(ParseFromMemory(document, bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(TextOf(document, "a"), "\xC3\xA9");
}

}  // namespace
