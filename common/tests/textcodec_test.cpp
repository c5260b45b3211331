/*
 * These tests fix the conversions between Windows-1252, UTF-8 and code page 850, and the case
 * rules for single-byte text. Expected bytes are written as hex escapes, so they do not depend on
 * the encoding of the source.
 */
#include "common/textcodec.h"

#include <gtest/gtest.h>

using namespace ruma::common;

TEST(TextCodec, Cp1252RoundTrip)
{
    const std::string ansi = "Vorw\xE4rts \x80 \x84ma\xDF\x93";
    const std::string utf8 = Cp1252ToUtf8(ansi);
    EXPECT_EQ(utf8, "Vorwärts € „maß“");
    auto back = Utf8ToCp1252(utf8);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, ansi);
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xEF\xBF\xBD");  // undefined byte
}

TEST(TextCodec, CharactersWithoutAnsiFormAreRefused)
{
    size_t at = 0;
    EXPECT_FALSE(Utf8ToCp1252("ab\xCE\xA9", &at));  // Greek omega
    // The offset names the first byte of the offending character, not the byte where decoding
    // stopped: two good letters precede the omega, so it is 2.
    EXPECT_EQ(at, 2u);
    EXPECT_FALSE(Utf8ToCp1252("a\xC3", &at));  // cut-off sequence
    EXPECT_EQ(at, 1u);
    EXPECT_FALSE(Utf8ToCp1252("\xFF", &at));
}

TEST(TextCodec, CaseRules)
{
    EXPECT_EQ(LowerAnsi("VORW\xC4RTS \x8A"), "vorw\xE4rts \x9A");
    EXPECT_EQ(UpperAnsi("ma\xDF \xFC"), "MA\xDF \xDC");  // ß has no capital
    EXPECT_EQ(LowerAscii("VORW\xC4RTS"), "vorw\xC4rts");
    EXPECT_TRUE(EqualsIgnoreCase("\xC4rger", "\xE4RGER"));
    EXPECT_FALSE(EqualsIgnoreCase("a", "ab"));
    EXPECT_EQ(LowerAnsi("\xD7"), "\xD7");  // the multiplication sign is no letter
}

TEST(TextCodec, DosCodePage)
{
    EXPECT_EQ(Cp850ToCp1252("\x84\x94\x81\xE1\x8E"), "\xE4\xF6\xFC\xDF\xC4");
    EXPECT_EQ(Cp850ToCp1252("\xB3\xC4\xC5"), "|-+");
}
