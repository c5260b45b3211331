/*
 * Checks that editing INI text in memory changes just the wanted key and that unsuitable names or
 * values are refused. Each edit is judged twice, by the whole resulting text and by reading the
 * value back.
 */
#include "common/inifile.h"

#include <gtest/gtest.h>

using ruma::common::IniFile;

namespace {

// One edit: before and after are complete file texts, so a lost blank or line break shows up too.
struct EditCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
    const char* readBack;  // what Value() gives afterwards
};

// Editing one key keeps every other line, comment, blank line and the
// file's own line breaks.
TEST(IniFileTest, SetValueChangesOneLineOnly)
{
    // Reading back returns the rest of the line with its comment, hence "50     * Zoomfaktor", and
    // "*c" for the emptied value. A missing key goes behind the last key of its section, ahead of
    // the blank line.
    const EditCase cases[] = {
        {"replace keeps spelling, blanks and comment", "[Software]\r\n  Zoom = 100     * Zoomfaktor\r\nFang=1\r\n",
         "software", "ZOOM", "50", "[Software]\r\n  Zoom = 50     * Zoomfaktor\r\nFang=1\r\n", "50     * Zoomfaktor"},
        {"key of another section is not touched", "[A]\nZoom=1\n\n[B]\nFang=2\n\n[C]\nx=1\n", "B", "Zoom", "3",
         "[A]\nZoom=1\n\n[B]\nFang=2\nZoom=3\n\n[C]\nx=1\n", "3"},
        {"first of duplicate sections", "[A]\nk=1\n[A]\nk=2\n", "a", "k", "9", "[A]\nk=9\n[A]\nk=2\n", "9"},
        {"new section at the end, CR only, no final break", "[A]\rk=1", "Extra", "Werkstoff", "2;Styrodur",
         "[A]\rk=1\r\r[Extra]\rWerkstoff=2;Styrodur", "2;Styrodur"},
        {"empty file", "", "country", "language", "de", "[country]\r\nlanguage=de\r\n", "de"},
        {"empty value", "[A]\nk=1 *c\n", "A", "k", "", "[A]\nk= *c\n", "*c"},
    };
    for (const EditCase& c : cases) {
        IniFile ini;
        ini.SetText(c.before);
        ASSERT_TRUE(ini.SetValue(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(ini.Text(), c.after) << c.name;
        // The fallback "?" differs from each expected value, so a key that was not found cannot
        // pass.
        EXPECT_EQ(ini.Value(c.section, c.key, "?"), c.readBack) << c.name;
    }
}

TEST(IniFileTest, RefusesWhatWouldBreakTheFile)
{
    IniFile ini;
    ini.SetText("[A]\r\nk=1\r\n");
    // Written as it is, this value would start a new section [B] in the file.
    EXPECT_FALSE(ini.SetValue("A", "k", "1\r\n[B]"));
    EXPECT_FALSE(ini.SetValue("A", "k=x", "1"));
    EXPECT_FALSE(ini.SetValue("A", "[k", "1"));
    EXPECT_FALSE(ini.SetValue("A]", "k", "1"));
    EXPECT_FALSE(ini.SetValue("A", "", "1"));
    EXPECT_EQ(ini.Text(), "[A]\r\nk=1\r\n");
}

}  // namespace
