/*
 * Runs a table of inputs through ExpandPathPlaceholders and compares the local folder path, which
 * ends in a slash whatever the input.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

using namespace ruma::common;

TEST(Paths, PlaceholdersExpandToTheirFolders)
{
    // In this order the folders replace [userfolder] or [USER], [shared] and [usb].
    PlaceholderFolders f{"/home/anna/Documents", "/srv/shared", "/media/stick"};
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"[userfolder]\\RumaCAD\\Jobs", "/home/anna/Documents/RumaCAD/Jobs/"},
        {"C:\\x\\[USER]Programme", "/home/anna/Documents/Programme/"},
        {"[shared]rumacad", "/srv/shared/rumacad/"},
        {"[usb]\\daten", "/media/stick/daten/"},
        {"[usb]", "/media/stick/tabulo/"},
        {"/opt/RumaCAD/Jobs", "/opt/RumaCAD/Jobs/"},
        {"jobs\\Gruppe A\\", "jobs/Gruppe A/"},
        {"", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPathPlaceholders(c.in, f), c.out) << c.in;
}
