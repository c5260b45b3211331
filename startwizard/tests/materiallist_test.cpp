/*
 * Checks how material lists are read, chosen from and rewritten, and how numbers are formatted by
 * a picture. Most tests parse a small list given as text and look at single cells or at the kerf
 * points of a row; the ones that write points also compare the whole new text, so a change to a
 * neighbouring row would show. Rows count from 1 because row 0 holds the titles. Speeds are tenths
 * of mm/s when a material is chosen or its kerf looked up, but mm/s inside a kerf point.
 */
#include "startwizard/materiallist.h"
#include "startwizard/numberpicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ruma::startwizard {
namespace {

namespace fs = std::filesystem;

TEST(MaterialList, HeaderGivesColumnsAndBarStandsForSemicolon)
{
    // The rows are in turn one that fits the four titles, one too short, one too long and an empty
    // line, which does not count as a material.
    MaterialList l = ParseMaterialList(
        "Werkstoff;St\xe4rke;Schneidetempo;Wert\r\n"
        "Styropor|EPS;10 mm;12 mm/s;3\r\n"
        "Styrodur;20 mm\r\n"
        "Extra;1;2;3;4;5\r\n"
        "\r\n");
    ASSERT_EQ(l.Columns(), 4);
    ASSERT_EQ(l.Materials(), 3);
    EXPECT_EQ(l.Cell(0, 1), "St\xe4rke");  // Windows-1252 kept byte for byte
    EXPECT_EQ(l.Cell(1, ColName), "Styropor;EPS");
    EXPECT_EQ(l.Cell(2, ColSpeed), "");  // short rows are filled up
    EXPECT_EQ(l.rows[3].size(), 4u);     // long rows are cut to the titles
    // A row outside the list reads as an empty cell, so callers need no range check of their own.
    EXPECT_EQ(l.Cell(9, 0), "");
}

TEST(MaterialList, MissingOrEmptyFileGivesTheDefaultMaterial)
{
    const MaterialList fallback = DefaultMaterialList("Werkstoff", "St\xe4rke", "Schneidetempo", "Styropor");
    ASSERT_EQ(fallback.Materials(), 1);
    EXPECT_EQ(fallback.Cell(1, ColSize), "10 mm");
    EXPECT_EQ(fallback.Cell(1, ColSpeed), "12 mm/s");

    // The process number in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("materials-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string folder = dir.string() + "/";
    // A missing file is an ordinary case and gives no reason, whereas a file that is there but
    // holds no rows, as further down, gives one. Both end with the default list.
    LoadedMaterialList missing = LoadMaterialList(folder, kMaterialListFile, fallback);
    EXPECT_EQ(missing.source, MaterialListSource::Default);
    EXPECT_TRUE(missing.reason.empty());
    EXPECT_EQ(missing.list.Cell(1, ColName), "Styropor");

    std::ofstream(dir / kMaterialListFile) << "\r\n";
    LoadedMaterialList empty = LoadMaterialList(folder, kMaterialListFile, fallback);
    EXPECT_EQ(empty.source, MaterialListSource::Default);
    EXPECT_FALSE(empty.reason.empty());

    // Replaces the empty file. These lines end in a bare line feed, which must be read as well as
    // the pairs used elsewhere.
    std::ofstream(dir / kMaterialListFile, std::ios::trunc) << "A;B;C;D\nHart;5 mm;4,5 mm/s;7\n";
    LoadedMaterialList file = LoadMaterialList(folder, kMaterialListFile, fallback);
    EXPECT_EQ(file.source, MaterialListSource::File);
    EXPECT_EQ(file.list.Cell(1, ColName), "Hart");
    fs::remove_all(dir);
}

TEST(MaterialList, SpeedCellRules)
{
    // The number ends at the first blank, so "12 mm/s" gives 12 and then 120 tenths, while
    // "12mm/s" is refused whole. "6.55" is 65.5 tenths and rounds up to 66.
    struct Case {
        const char* cell;
        std::optional<int> tenths;
        const char* why;
    } cases[] = {
        {"12 mm/s", 120, "unit after a blank is cut off"},
        {"12,5 mm/s", 125, "comma is a decimal separator"},
        {"6.55", 66, "point too; rounded to tenths"},
        {" 8 mm/s", 80, "leading blank"},
        {"12mm/s", std::nullopt, "unit without blank is no number"},
        {"", std::nullopt, "empty cell"},
        {"-3", std::nullopt, "negative"},
        {"0", std::nullopt, "a material cut at no speed would never end"},
        {"1e3", std::nullopt, "no exponents"},
        {"1,2,3", std::nullopt, "two separators"},
        {"99999", std::nullopt, "beyond a 16-bit speed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialSpeedTenths(c.cell), c.tenths) << c.why;
}

TEST(MaterialList, ChoosingARowBoundsSpeedAndControllerValue)
{
    // Row A is in order, B has a controller value too large for one byte, and C has a word where
    // the speed belongs.
    MaterialList l = ParseMaterialList("N;S;T;W\nA;1;12,5 mm/s;3\nB;1;40 mm/s;300\nC;1;schnell;1\n");
    MaterialChoice a = ChooseMaterial(l, 1, 350);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.speed, 125);
    EXPECT_EQ(a.controllerValue, std::optional<std::uint8_t>(3));
    EXPECT_EQ(a.name, "A");
    EXPECT_EQ(ChooseMaterial(l, 1, 100).speed, 100) << "bounded by MaxSpeed";

    MaterialChoice b = ChooseMaterial(l, 2, 350);
    // A value that does not fit only drops the controller value; the row itself can still be
    // chosen.
    EXPECT_TRUE(b.ok);
    EXPECT_FALSE(b.controllerValue) << "300 does not fit the one-byte command";

    // A speed that is no number refuses the row, and the cell's text comes back for the message.
    MaterialChoice c = ChooseMaterial(l, 3, 350);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.badSpeed, "schnell");

    EXPECT_EQ(ChooseMaterial(l, 9, 350).row, 3) << "a row past the list is its last row";
    EXPECT_FALSE(ChooseMaterial(MaterialList{}, 1, 350).ok);
    EXPECT_FALSE(ChooseMaterial(DefaultMaterialList("a", "b", "c", "d"), 1, 350).controllerValue)
        << "the default material has no controller value";
}

TEST(NumberPicture, PicturesOfTheTranslationTable)
{
    // A 0 in the picture forces a digit and a # allows one, so 7.5 becomes 007,5 with "000.0", and
    // 0.4 becomes ,4 with "#.0". The separator is a comma unless another is passed, whatever the
    // picture itself contains, and text around the digits is copied.
    EXPECT_EQ(FormatPicture(15.0, "0.0 mm/s"), "15,0 mm/s");
    EXPECT_EQ(FormatPicture(30.0, "0 s"), "30 s");
    EXPECT_EQ(FormatPicture(29.6, "0 s"), "30 s");
    EXPECT_EQ(FormatPicture(450.26, "0.0 mm", '.'), "450.3 mm");
    EXPECT_EQ(FormatPicture(7.5, "000.0"), "007,5");
    EXPECT_EQ(FormatPicture(0.4, "##0.0 mm/s"), "0,4 mm/s");
    EXPECT_EQ(FormatPicture(0.4, "#.0"), ",4");
    EXPECT_EQ(FormatPicture(-2.0, "0.0"), "-2,0");
    EXPECT_EQ(FormatPicture(12.0, "Tempo: 0.0"), "Tempo: 12,0");
}

TEST(MaterialKerf, PointsOfTheRowInterpolatedAndHeldBeyond)
{
    // The first row mixes a point with units and a decimal comma, a bare one with a decimal point,
    // and a note. They stand in falling order of speed to show that the result is sorted.
    const MaterialList l = ParseMaterialList(
        "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge;Fuge\r\n"
        "EPS;10 mm;6 mm/s;3;9 mm/s: 0,8 mm;3:1.2;Notiz\r\n"
        "XPS;20 mm;5 mm/s;4\r\n"
        "Eins;5 mm;4 mm/s;1;4:0,7\r\n");
    const std::vector<KerfPoint> eps = MaterialKerfPoints(l, 1);
    ASSERT_EQ(eps, (std::vector<KerfPoint>{{3, 1.2}, {9, 0.8}}));  // by speed, the note passed over
    struct Case {
        double speed, kerf;
    };
    // Between the points the kerf runs in a straight line: 4.5 is a quarter of the way from 3 to
    // 9, so 1.2 loses a quarter of 0.4 and gives 1.1. Below 3 and above 9 the nearest point's kerf
    // holds.
    for (Case c : {Case{6, 1.0}, Case{3, 1.2}, Case{1, 1.2}, Case{9, 0.8}, Case{20, 0.8}, Case{4.5, 1.1}})
        EXPECT_NEAR(*KerfAtSpeed(eps, c.speed), c.kerf, 1e-12) << c.speed;
    // At 6 mm/s the wire is offset by half of 1.0 mm.
    EXPECT_NEAR(MaterialKerf(l, 1, 60, 0.3) / 2, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(MaterialKerf(l, 2, 60, 0.3), 0.3);  // no points: the settings' default
    EXPECT_DOUBLE_EQ(MaterialKerf(l, 3, 90, 0.3), 0.7);  // one point holds everywhere
    EXPECT_FALSE(KerfAtSpeed({}, 5));
    // Refused are a cell without a colon or with two, a speed that is zero, negative or no number,
    // and a kerf that is negative or as large as 11.
    for (const char* bad : {"", "3", "0:1", "3:-1", "3:11", "a:1", "3:1:2", "-3:1"})
        EXPECT_FALSE(ParseKerfPoint(bad)) << bad;
}

TEST(MaterialKerf, OldListsReadUnchangedAndPointsAreWrittenIntoTheRow)
{
    // The blank line lies between the two materials on purpose: XPS must be row 2 for the parser
    // and for WithKerfPoints alike, or points would land in the wrong row.
    const std::string old =
        "Werkstoff;St\xe4rke;Tempo;Wert\r\nStyropor|EPS;10 mm;12 mm/s;3\r\n\r\nXPS;20 mm;8 mm/s;4\r\n";
    const MaterialList before = ParseMaterialList(old);
    EXPECT_EQ(before.Columns(), 4);
    EXPECT_TRUE(MaterialKerfPoints(before, 1).empty());
    EXPECT_EQ(ChooseMaterial(before, 2, 350).speed, 80);

    const std::optional<std::string> text = WithKerfPoints(old, 2, {{3, 1.2}, {9, 0.85}}, "Fuge");
    ASSERT_TRUE(text);
    // The new text keeps the blank line and the bar in the name; only the parser turns the bar
    // into a semicolon.
    EXPECT_EQ(*text,
              "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nStyropor|EPS;10 mm;12 mm/s;3\r\n\r\n"
              "XPS;20 mm;8 mm/s;4;3:1.2;9:0.85\r\n");
    const MaterialList after = ParseMaterialList(*text);
    EXPECT_EQ(after.Cell(1, ColName), "Styropor;EPS");
    EXPECT_EQ(MaterialKerfPoints(after, 2), (std::vector<KerfPoint>{{3, 1.2}, {9, 0.85}}));
    // Measured again: the old points are replaced, not added to.
    const std::string again = *WithKerfPoints(*text, 2, {{5, 1.0}}, "Fuge");
    EXPECT_EQ(MaterialKerfPoints(ParseMaterialList(again), 2), (std::vector<KerfPoint>{{5, 1.0}}));
    // Row 3 does not exist, as the blank line is not counted, and row 0 is the title line.
    EXPECT_FALSE(WithKerfPoints(old, 3, {{5, 1.0}}, "Fuge"));
    EXPECT_FALSE(WithKerfPoints(old, 0, {{5, 1.0}}, "Fuge"));
}

TEST(KerfText, PointsTheOperatorTypes)
{
    struct Case {
        const char* text;
        KerfTextError error;
        std::string point;
        std::vector<KerfPoint> points;
    };
    // No text at all is valid and means no points, but a single typed point is too few, although a
    // list row may hold just one. The error comes with the offending point exactly as typed.
    // Speeds are compared as numbers, so 3 and 3,0 count as the same speed twice.
    const Case cases[] = {
        {"", KerfTextError::None, "", {}},
        {"   ", KerfTextError::None, "", {}},
        {"3:1,2  9:0,8", KerfTextError::None, "", {{3, 1.2}, {9, 0.8}}},
        {"9:0.8;3 : 1,2", KerfTextError::None, "", {{3, 1.2}, {9, 0.8}}},  // sorted, ";" and blanks allowed
        {"2,5:0 10:5", KerfTextError::None, "", {{2.5, 0}, {10, 5}}},      // both ends of the kerf range
        {"3:1,2", KerfTextError::TooFew, "", {}},
        {"3:1,2 9", KerfTextError::NotAPoint, "9", {}},
        {"3:1,2 9:0,8:1", KerfTextError::NotAPoint, "9:0,8:1", {}},
        {"3:1,2 x:0,8", KerfTextError::NotAPoint, "x:0,8", {}},
        {"3:1,2 9mm/s:0,8", KerfTextError::NotAPoint, "9mm/s:0,8", {}},
        {"3:1,2 9:", KerfTextError::NotAPoint, "9:", {}},
        {"0:1,2 9:0,8", KerfTextError::BadSpeed, "0:1,2", {}},
        {"-3:1,2 9:0,8", KerfTextError::BadSpeed, "-3:1,2", {}},
        {"3:5,01 9:0,8", KerfTextError::BadKerf, "3:5,01", {}},
        {"3:-0,5 9:0,8", KerfTextError::BadKerf, "3:-0,5", {}},
        {"3:1,2 3,0:0,8", KerfTextError::SpeedTwice, "3,0:0,8", {}},
    };
    for (const Case& c : cases) {
        const KerfText got = ParseKerfText(c.text);
        EXPECT_EQ(got.error, c.error) << c.text;
        EXPECT_EQ(got.point, c.point) << c.text;
        EXPECT_EQ(got.points, c.points) << c.text;
    }
    // The separator passed in applies to speeds and kerfs alike, and two blanks part the points, a
    // form ParseKerfText accepts above.
    EXPECT_EQ(FormatKerfText({{3, 1.2}, {9, 0.85}}, ','), "3:1,2  9:0,85");
    EXPECT_EQ(FormatKerfText({}, ','), "");
}

TEST(KerfText, EditedPointsGoIntoTheirRowOnlyAndReadBackAsTyped)
{
    const std::string old =
        "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge\r\nEPS;10 mm;12 mm/s;3;4:1;8:0.5\r\n"
        "Styropor|XPS;20 mm;8 mm/s;4;3:1.2;9:0.8\r\n\r\nPU;5 mm;6 mm/s\r\n";
    // Three points for a row that had two, so the title line has to grow by one column.
    const KerfText typed = ParseKerfText("2:1,5  6:1,1  12:0,75");
    ASSERT_EQ(typed.error, KerfTextError::None);
    const std::string text = *WithKerfPoints(old, 2, typed.points, "Fuge");
    // Only the titles and row 2 differ from the old text. The shorter rows are not padded to the
    // new width, and the typed commas are stored as points.
    EXPECT_EQ(text,
              "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge;Fuge\r\nEPS;10 mm;12 mm/s;3;4:1;8:0.5\r\n"
              "Styropor|XPS;20 mm;8 mm/s;4;2:1.5;6:1.1;12:0.75\r\n\r\nPU;5 mm;6 mm/s\r\n");
    const MaterialList list = ParseMaterialList(text);
    EXPECT_EQ(FormatKerfText(MaterialKerfPoints(list, 2), ','), "2:1,5  6:1,1  12:0,75");
    EXPECT_EQ(MaterialKerfPoints(list, 1), (std::vector<KerfPoint>{{4, 1}, {8, 0.5}}));
    // Emptied: back to the settings' kerf, the row keeps its other cells.
    const std::string cleared = *WithKerfPoints(text, 2, ParseKerfText("").points, "Fuge");
    EXPECT_EQ(cleared,
              "Werkstoff;St\xe4rke;Tempo;Wert;Fuge;Fuge;Fuge\r\nEPS;10 mm;12 mm/s;3;4:1;8:0.5\r\n"
              "Styropor|XPS;20 mm;8 mm/s;4\r\n\r\nPU;5 mm;6 mm/s\r\n");
    EXPECT_EQ(MaterialKerf(ParseMaterialList(cleared), 2, 80, 0.3), 0.3);
}

}  // namespace
}  // namespace ruma::startwizard
