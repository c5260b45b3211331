#include "common/fields.h"

#include <gtest/gtest.h>

using namespace ruma::common;

TEST(Fields, FieldAt)
{
    EXPECT_EQ(FieldAt("a;b;c", 2), "b");
    EXPECT_EQ(FieldAt("a;;c", 2), " ");  // empty field followed by a separator
    EXPECT_EQ(FieldAt("a;b;", 3), "");   // empty last field
    EXPECT_EQ(FieldAt("a;b", 3), "");    // past the end
    EXPECT_EQ(FieldAt("a;b", 0), "");
    EXPECT_EQ(FieldAt("a,b", 2, ','), "b");
}

TEST(Fields, TakeField)
{
    std::string line = "1;12.03.2025;;x";
    EXPECT_EQ(TakeField(line), "1");
    EXPECT_EQ(TakeField(line), "12.03.2025");
    EXPECT_EQ(TakeField(line), "");
    EXPECT_EQ(line, "x");
    EXPECT_EQ(TakeField(line), "x");
    EXPECT_EQ(line, "");
}

TEST(Fields, SetFieldAt)
{
    EXPECT_EQ(SetFieldAt("a;b;c", 2, "X"), "a;X;c");
    EXPECT_EQ(SetFieldAt("a;b", 3, "X"), "a;b;X");   // one past the last field
    EXPECT_EQ(SetFieldAt("a;b;", 3, "X"), "a;b;X");  // the empty last field
    EXPECT_EQ(SetFieldAt("a;b;", 4, "X"), "a;b;");   // no append after a separator
    EXPECT_EQ(SetFieldAt("a;b", 5, "X"), "a;b");
    EXPECT_EQ(SetFieldAt("a;b", -1, "X"), "a;b");
}

TEST(Fields, ColumnOf)
{
    const char* header = "Nr;Datum; Uhrzeit;Name;Status;Anzahl";
    EXPECT_EQ(ColumnOf("nr", header), 1);
    EXPECT_EQ(ColumnOf("UHRZEIT", header), 3);
    EXPECT_EQ(ColumnOf("anzahl", header), 6);
    EXPECT_EQ(ColumnOf("count", header), -1);
    EXPECT_EQ(ColumnOf(" Nr", header), -1);  // blanks are ignored in the header only
}

TEST(Fields, JoinText)
{
    EXPECT_EQ(JoinText("Datei", "fehlt"), "Dateifehlt");
    EXPECT_EQ(JoinText("Datei", "Fehlt"), "Datei\r\nFehlt");
    EXPECT_EQ(JoinText("Ende.", "weiter"), "Ende.\r\nweiter");
    EXPECT_EQ(JoinText("a", "-b"), "a\r\n-b");
    EXPECT_EQ(JoinText("a", "[b]"), "a\r\n[b]");
    EXPECT_EQ(JoinText("", ""), "");
}
