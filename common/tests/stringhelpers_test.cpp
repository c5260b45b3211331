#include "common/stringhelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace ruma::common;

TEST(Strings, TrimTakesOnlyItsCharactersFromTheEnds)
{
    const struct {
        std::string_view text, chars, trimmed;
    } cases[] = {
        {" \tNr 5\t ", " \t", "Nr 5"},  // blanks and tabs, the one inside stays
        {"\t 5 \t", " ", "\t 5 \t"},    // a list padded with blanks only keeps its tabs
        {" \t ", " \t", ""},           {"", " \t", ""}, {"5\r\n", " \t", "5\r\n"},  // a line break is no blank here
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trim(c.text, c.chars), c.trimmed) << '"' << c.text << '"';
}

TEST(Strings, TrimControlsTakesEveryByteUpToBlank)
{
    EXPECT_EQ(TrimControls(std::string_view("\r\n\x01 COM3\t\0", 10)), "COM3");
    EXPECT_EQ(TrimControls("\x7f"
                           "a\xa0"),
              "\x7f"
              "a\xa0");  // DEL and no-break space are no controls here
    EXPECT_EQ(TrimControls("\n\n"), "");
}

TEST(Strings, DecimalPointTurnsEveryComma)
{
    EXPECT_EQ(DecimalPoint("-12,5"), "-12.5");
    EXPECT_EQ(DecimalPoint("zp 1,5 2,25 * a, b"), "zp 1.5 2.25 * a. b");
    std::string line = "1,0";
    ToDecimalPoint(line);
    EXPECT_EQ(line, "1.0");
}

}  // namespace
