/*
 * Writes small SVG and DXF drawings into a temporary folder, opens them in ImportPreview and
 * compares sizes, texts and flags with what the drawings must give. A preview is built from a path
 * and the two measures of the working area, and imports nothing until Refresh or Recompute runs. A
 * changed option makes the result stale, so another Recompute has to come before it can be taken.
 * The last test starts where a preview ends and hands finished program lines to
 * ProgramDocument::TakeImport.
 */
#include "mainwindow/importpreview.h"

#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/programdocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ruma;
using mainwindow::ImportNumber;
using mainwindow::ImportPreview;
using mainwindow::ProgramDocument;
using Lines = std::vector<std::string>;

namespace {

// A plate of 40 x 30 mm with a round hole and a caption, 20 mm from the
// file's origin.
const char* const kPlate = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="100mm" viewBox="0 0 100 100">
<path d="M 20 50 H 60 V 80 H 20 Z"/>
<circle cx="40" cy="65" r="5"/>
<text x="20" y="90">Platte</text>
</svg>
)";

// A square of LINEs on layer KONTUR, another on HILFE, and a TEXT.
std::string SquaresDxf()
{
    std::string e;
    // DXF is pairs of lines, a group code and then its value: 0 names the entity, 8 its layer, 10
    // and 20 the start point, 11 and 21 the end point.
    auto line = [&](const char* layer, double x1, double y1, double x2, double y2) {
        e += "0\nLINE\n8\n" + std::string(layer) + "\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) +
             "\n11\n" + std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
    };
    // The first element settles the type, a pair of const char* and double; the braced second one
    // is converted to it.
    for (const auto& [layer, s] : {std::pair{"KONTUR", 50.0}, {"HILFE", 10.0}}) {
        const double x = layer[0] == 'K' ? 0 : 100;
        // Each line starts where the last one ended and the fourth returns to the first corner, so
        // four entities can join to one closed contour.
        line(layer, x, 0, x + s, 0);
        line(layer, x + s, 0, x + s, s);
        line(layer, x + s, s, x, s);
        line(layer, x, s, x, 0);
    }
    // The TEXT lies on KONTUR, so choosing that layer still counts it by its kind and not as
    // something from another layer.
    e += "0\nTEXT\n8\nKONTUR\n10\n0\n20\n0\n40\n5\n1\nHallo\n";
    return "0\nSECTION\n2\nENTITIES\n" + e + "0\nENDSEC\n0\nEOF\n";
}

class Preview : public ::testing::Test {
protected:
    // Needed before the first test, as the preview's texts and the expected ones are looked up in
    // the same table.
    static void SetUpTestSuite() { ASSERT_TRUE(common::OpenTranslations(RUMA_DATA_DIR "/rumacad-fl.abs")); }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a QString.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(Preview, ShowsTheShapeItsSizeAndWhatWasSkipped)
{
    ImportPreview p(Write("platte.svg", kPlate), 270, 180);
    // The command line's defaults.
    EXPECT_EQ(p.NumberText(ImportNumber::Tolerance), "0,02");
    EXPECT_EQ(p.NumberText(ImportNumber::Gap), "0,01");
    EXPECT_EQ(p.NumberText(ImportNumber::Scale), "1");
    EXPECT_EQ(p.LayersText(), "");
    EXPECT_FALSE(p.Options().keepPosition);
    EXPECT_FALSE(p.CanTake()) << "nothing imported yet";

    // Refresh tells by its result whether it had anything to import: true for the first run, false
    // while no option has changed since.
    EXPECT_TRUE(p.Refresh());
    ASSERT_TRUE(p.CanTake()) << p.ErrorText().toStdString();
    EXPECT_FALSE(p.Refresh()) << "nothing changed";
    // The outline runs from x 20 to 60 and y 50 to 80, and the hole of radius 5 around 40,65 lies
    // inside it. With 100 units on 100 mm, one unit is one millimetre.
    EXPECT_EQ(p.SizeText(), common::Text(TextId::ImportSize).arg("40", "30"));
    EXPECT_EQ(p.SkippedLines(), QStringList{QString::fromUtf8("1 × ") + common::Text(TextId::ImportSkippedText)});
    EXPECT_TRUE(p.WarningLines().isEmpty());
    EXPECT_TRUE(p.ErrorText().isEmpty());
    // The fourth argument is left empty here, so just the first 20 characters are compared.
    EXPECT_EQ(p.SummaryText().left(20), common::Text(TextId::ImportContours).arg("2", "2", "2", "").left(20));
    EXPECT_EQ(p.Result().summary.minX, 10) << "placed at the margin";
    EXPECT_EQ(p.Result().program.front(), "* Import: platte.svg");
}

TEST_F(Preview, FieldsTakeTheCommandLinesRangeAndADecimalComma)
{
    ImportPreview p(Write("platte.svg", kPlate), 270, 180);
    p.Recompute();
    struct Case {
        ImportNumber field;
        const char* text;
        bool taken;
    };
    // The tolerance runs from 0,01 to 10, so 0,001 and 11 are refused; a gap may be 0 but not
    // negative. Comma and point both count as the decimal sign, blanks around a number are
    // ignored, and a letter after it, as in "2x", spoils it.
    const Case cases[] = {
        {ImportNumber::Tolerance, "0,05", true},
        {ImportNumber::Tolerance, " 0.1 ", true},
        {ImportNumber::Tolerance, "0,001", false},
        {ImportNumber::Tolerance, "11", false},
        {ImportNumber::Gap, "0", true},
        {ImportNumber::Gap, "-1", false},
        {ImportNumber::Scale, "2,5", true},
        {ImportNumber::Scale, "0", false},
        {ImportNumber::Scale, "", false},
        {ImportNumber::Scale, "zwei", false},
        {ImportNumber::Scale, "1e5", false},
        {ImportNumber::Scale, "2x", false},
    };
    for (const Case& c : cases) {
        // NumberText gives the value in a form SetNumber reads back, so each round can end with
        // the option it began with.
        const QString before = p.NumberText(c.field);
        const QString refused = p.SetNumber(c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(refused.isEmpty(), c.taken) << c.text;
        EXPECT_EQ(p.NumberValid(c.field), c.taken) << c.text;
        if (!c.taken) {
            // After "0,001" the tolerance still reads 0,02, but the field counts as invalid and
            // blocks taking the import.
            EXPECT_EQ(p.NumberText(c.field), before) << c.text << ": the option keeps its value";
            EXPECT_FALSE(p.CanTake()) << c.text;
        }
        ASSERT_TRUE(p.SetNumber(c.field, before).isEmpty());
    }
    EXPECT_EQ(p.SetNumber(ImportNumber::Tolerance, "20"), common::Text(TextId::ImportNumberRange).arg("0,01", "10"));
    EXPECT_TRUE(p.SetNumber(ImportNumber::Tolerance, "0,02").isEmpty());

    // A changed option makes the shown result stale until it is imported again.
    ASSERT_TRUE(p.SetNumber(ImportNumber::Scale, "2").isEmpty());
    EXPECT_TRUE(p.Stale());
    EXPECT_FALSE(p.CanTake());
    p.Recompute();
    EXPECT_TRUE(p.CanTake());
    EXPECT_EQ(p.SizeText(), common::Text(TextId::ImportSize).arg("80", "60"));
    // The scale is still 2 here, so the left edge at 20 comes out at 40 and is not moved to the
    // margin.
    p.SetKeepPosition(true);
    p.Recompute();
    EXPECT_EQ(p.Result().summary.minX, 40) << "20 mm of the file, doubled";
}

TEST_F(Preview, LayersAreChosenByNameAndTheRestCounted)
{
    ImportPreview p(Write("quadrate.dxf", QByteArray::fromStdString(SquaresDxf())), 270, 180);
    p.Recompute();
    ASSERT_TRUE(p.Ok()) << p.ErrorText().toStdString();
    // No layer has been chosen yet, and an empty choice takes both squares.
    EXPECT_EQ(p.Result().summary.contours, 2);
    EXPECT_EQ(p.SkippedLines(), QStringList{QString::fromUtf8("1 × TEXT")});

    // Blanks and the empty name after the comma are dropped, and the case does not matter:
    // "kontur" finds KONTUR.
    p.SetLayers(" kontur , ");
    EXPECT_EQ(p.LayersText(), "kontur");
    EXPECT_TRUE(p.Stale());
    p.Recompute();
    EXPECT_EQ(p.Result().summary.contours, 1);
    EXPECT_EQ(p.SizeText(), common::Text(TextId::ImportSize).arg("50", "50"));
    // The four are the LINEs of the HILFE square. The parentheses around QStringList keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(p.SkippedLines(),
              (QStringList{QString::fromUtf8("1 × TEXT"),
                           QString::fromUtf8("4 × ") + common::Text(TextId::ImportSkippedOtherLayer)}));
    // The parsed names are compared, not the typed text, so the result remains current.
    p.SetLayers("kontur");
    EXPECT_FALSE(p.Stale()) << "the same names";
}

TEST_F(Preview, WarnsBeyondTheWorkingAreaAndNamesWhyAFileGivesNothing)
{
    // The plate is 40 wide and placed at x 10, so it reaches x 50, beyond the 45 of this area.
    ImportPreview small(Write("platte.svg", kPlate), 45, 45);
    small.Recompute();
    ASSERT_TRUE(small.CanTake()) << "imported all the same";
    EXPECT_EQ(small.WarningLines(), QStringList{common::Text(TextId::ImportBeyondArea).arg("45", "45")});

    const QString missing = dir.filePath("fehlt.svg");
    ImportPreview none(missing, 270, 180);
    none.Recompute();
    EXPECT_FALSE(none.CanTake());
    EXPECT_TRUE(none.ErrorText().startsWith(common::Text(TextId::ImportUnreadable).arg(missing, "")));
    EXPECT_TRUE(none.SizeText().isEmpty());
    EXPECT_TRUE(none.WarningLines().isEmpty());

    // The name ends in .svg but the content is no drawing, so the extension alone does not make a
    // file importable.
    ImportPreview other(Write("notiz.svg", "Einkaufsliste\n"), 270, 180);
    other.Recompute();
    EXPECT_EQ(other.ErrorText(), common::Text(TextId::ImportUnknownKind).arg(other.File()));
}

TEST(ImportIntoTheProgram, ReplaceMakesAProgramOfItsOwnAppendKeepsTheName)
{
    QTemporaryDir dir;
    machine::TSettings settings;
    settings.KsrPath = dir.filePath("ksr").toStdString();
    // Both callbacks hold this list by reference, so it is declared before the document and
    // outlives it.
    QStringList recent;
    ProgramDocument doc(settings, QString(RUMA_DATA_DIR "/"),
                        {[&] { return recent; }, [&](const QStringList& files) { recent = files; }});
    // Gives the document a file name first; otherwise a kept name could not be told from an
    // untitled program.
    ASSERT_TRUE(doc.SaveAs(dir.filePath("teil.rmp"), {"zp 10 10"}, {}).ok);
    const Lines imported{"* Import: platte.svg", "zumpunkt 10 10", "zumpunkt 50 10", "zumpunkt 0 0"};

    EXPECT_EQ(doc.TakeImport(ProgramDocument::ImportMode::Append, {"zp 5 5", "zp 0 0"}, imported),
              (Lines{"zp 5 5", "zp 0 0", "* Import: platte.svg", "zumpunkt 10 10", "zumpunkt 50 10", "zumpunkt 0 0"}))
        << "unshifted, so the shape lies where the preview showed it";
    EXPECT_EQ(doc.FileName(), dir.filePath("teil.rmp"));

    // Replace drops the editor's lines passed in and returns the imported ones alone.
    EXPECT_EQ(doc.TakeImport(ProgramDocument::ImportMode::Replace, {"zp 5 5"}, imported), imported);
    EXPECT_TRUE(doc.IsUntitled()) << "a later save must not overwrite teil.rmp";
}

}  // namespace
