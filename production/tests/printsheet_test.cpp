/*
 * Checks how a program is laid out on A4 sheets and written as a PDF. Most tests fill a preset
 * document, compose a sheet at a fixed time and search the resulting picture for texts, lines and
 * arcs, without painting it. Positions are in 0.1 mm from the top left corner with y growing
 * upwards, so everything on the sheet has a y of 0 or less. The PDF test goes all the way to a
 * file and counts its pages. Labels are looked up in the translations, which are opened once for
 * the suite.
 */
#include "common/translations.h"
#include "production/printsheet.h"
#include "production/sheetpainter.h"

#include <QFile>
#include <cmath>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ruma::production;

namespace {

// Each line carries its own index, so a text found on a sheet shows which line it was: "zp 57 0"
// is the 58th.
std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("zp " + std::to_string(i) + " 0");
    return lines;
}

// Returns the first text that matches exactly, or null. The pointer leads into the picture's own
// items and holds only as long as the picture lives unchanged.
const SheetItem* FindText(const SheetPicture& p, const QString& text)
{
    for (const SheetItem& i : p.items)
        if (i.kind == SheetItem::Text && i.text == text)
            return &i;
    return nullptr;
}

// An empty family accepts every font. As with FindText, the pointers belong to the picture that
// was passed in.
std::vector<const SheetItem*> Kind(const SheetPicture& p, SheetItem::Kind kind, const QString& family = {})
{
    std::vector<const SheetItem*> out;
    for (const SheetItem& i : p.items)
        if (i.kind == kind && (family.isEmpty() || i.family == family))
            out.push_back(&i);
    return out;
}

// Fixed, so that the printed time "14:05" can be expected.
const QDateTime kNow(QDate(2026, 12, 16), QTime(14, 5));

class PrintSheet : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
    }
};

}  // namespace

struct PagesCase {
    int lines;
    std::vector<size_t> counts;
};

class Pages : public testing::TestWithParam<PagesCase> {};

// A page takes 57 lines, but a remainder of one to three stays on it instead of opening a new
// page: 60 lines give one page, 61 give 57 and 4.
TEST_P(Pages, RemainderOfOneToThreeStaysOnThePage)
{
    std::vector<size_t> counts;
    size_t next = 0;
    for (const ListingPage& p : ListingPages(GetParam().lines)) {
        // Each page begins where the one before ended, so no line is lost or printed twice.
        EXPECT_EQ(p.first, next);
        next += p.count;
        counts.push_back(p.count);
    }
    EXPECT_EQ(counts, GetParam().counts) << GetParam().lines << " lines";
}

// The counts lie on both sides of each change: 117 is 57 + 60, while 118 needs a third page with 4
// lines. An empty program still gets one page with no lines.
INSTANTIATE_TEST_SUITE_P(Examples, Pages,
                         testing::Values(PagesCase{6, {6}}, PagesCase{57, {57}}, PagesCase{58, {58}},
                                         PagesCase{60, {60}}, PagesCase{61, {57, 4}}, PagesCase{114, {57, 57}},
                                         PagesCase{117, {57, 60}}, PagesCase{118, {57, 57, 4}}, PagesCase{0, {0}}));

TEST_F(PrintSheet, ListingPageWritesItsLinesFourMillimetresApart)
{
    PrintDocument doc = PresetDocument();
    doc.lines = Numbered(61);
    doc.fileName = QStringLiteral("/home/u/Teile/fl\u00fcgel.links.rmp");
    ASSERT_EQ(SheetCount(doc), 2);
    ComposedSheet second = ComposeSheet(doc, 1, kNow);
    std::vector<const SheetItem*> lines = Kind(second.picture, SheetItem::Text, QStringLiteral("courier new"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->text, QStringLiteral("zp 57 0"));
    EXPECT_EQ(lines[0]->x1, 300);
    EXPECT_EQ(lines[0]->y1, -200);
    // The fourth line stands three steps of 4 mm below the first: -200 - 120 = -320.
    EXPECT_EQ(lines[3]->y1, -200 - 3 * 40);
    // The title block: the page number after "1:", the name without folder
    // and everything from its first ".", the time of composing.
    EXPECT_TRUE(FindText(second.picture, QStringLiteral("1:2")));
    const SheetItem* name = FindText(second.picture, QStringLiteral("fl\u00fcgel"));
    ASSERT_TRUE(name);
    // The offsets start from the lower left corner of the frame at (200, -2870).
    EXPECT_EQ(name->x1, 200 + 570);
    EXPECT_EQ(name->y1, -2870 + 220);
    EXPECT_TRUE(FindText(second.picture, ruma::common::Text(ruma::TextId::PrintTimeLabel) + QStringLiteral("14:05")));
    EXPECT_TRUE(FindText(second.picture, ruma::common::Text(ruma::TextId::PrintPageLabel)));
    // A listing has a page number where a drawing has a scale, so the scale label must be missing.
    EXPECT_FALSE(FindText(second.picture, ruma::common::Text(ruma::TextId::PrintScaleLabel)));
}

TEST_F(PrintSheet, TitleBlockFrameAndPresets)
{
    PrintDocument doc = PresetDocument();
    doc.lines = Numbered(6);
    SheetPicture p = ComposeSheet(doc, 0, kNow).picture;
    // The frame 180 x 277 mm, 20 mm from the left edge, 287 mm below the top.
    int frame = 0;
    // Looks for the left edge of the frame by its pen width and its ends. The ends are ordered
    // with min and max, because the line may be drawn upwards or downwards.
    for (const SheetItem* l : Kind(p, SheetItem::Line))
        if (l->penWidth == 5 && l->x1 == 200 && l->x2 == 200 && std::min(l->y1, l->y2) == -2870 &&
            std::max(l->y1, l->y2) == -100)
            ++frame;
    EXPECT_EQ(frame, 1);
    EXPECT_TRUE(FindText(p, ruma::common::Text(ruma::TextId::PrintVersionLabel) +
                                ruma::common::Text(ruma::TextId::PresetVersion)));
    EXPECT_TRUE(FindText(p, ruma::common::Text(ruma::TextId::PrintCreatedByLabel) +
                                ruma::common::Text(ruma::TextId::PresetNoName)));
    EXPECT_TRUE(FindText(p, ruma::common::Text(ruma::TextId::GroupValueLabel) +
                                ruma::common::Text(ruma::TextId::PresetNoGroup)));
    for (const SheetItem& i : p.items) {
        EXPECT_LE(i.y1, 0);
        EXPECT_GE(i.y1, -kSheetHeight);
    }
}

TEST_F(PrintSheet, DrawingScaleAndFrameFollowTheExtents)
{
    PrintDocument doc = PresetDocument();
    ChooseDrawingScale(doc, {200, 100});
    EXPECT_EQ(doc.scale, 2.0);
    EXPECT_FALSE(doc.tall);
    ChooseDrawingScale(doc, {100, 180});
    EXPECT_EQ(doc.scale, 1.0);
    EXPECT_TRUE(doc.tall);
    // With equal sides the drawing does not count as tall; in the case before, the height was
    // greater than the width.
    ChooseDrawingScale(doc, {150, 150});
    EXPECT_EQ(doc.scale, 1.0);
    EXPECT_FALSE(doc.tall);
}

TEST_F(PrintSheet, DrawingAtOneToTwo)
{
    PrintDocument doc = PresetDocument();
    doc.mode = PrintMode::Drawing;
    doc.lines = {"zp 200 0", "zp 200 50", "zu"};
    ChooseDrawingScale(doc, {200, 50});
    ComposedSheet s = ComposeSheet(doc, 0, kNow);
    EXPECT_FALSE(s.runError);
    // The preset writes the scale with a decimal comma.
    EXPECT_TRUE(FindText(s.picture, QStringLiteral("1:2,0")));
    EXPECT_TRUE(FindText(s.picture, ruma::common::Text(ruma::TextId::PrintMaterialLabel) +
                                        ruma::common::Text(ruma::TextId::PresetUnknown)));
    std::vector<const SheetItem*> path;
    // The path is drawn with pen width 1, which separates it from the lines of the frame.
    for (const SheetItem* l : Kind(s.picture, SheetItem::Line))
        if (l->penWidth == 1)
            path.push_back(l);
    // Two moves and the closing "zu", which leads back to the start.
    ASSERT_EQ(path.size(), 3u);
    // 5 units a millimetre from (300, -1800): 200 mm are 100 mm on paper.
    EXPECT_EQ(path[0]->x1, 300);
    EXPECT_EQ(path[0]->y1, -1800);
    // 200 mm at 5 units each are 1000, added to the origin at 300.
    EXPECT_EQ(path[0]->x2, 1300);
    EXPECT_EQ(path[1]->y2, -1800 + 250);
}

TEST_F(PrintSheet, TallDrawingStartsLowerAndArcsKeepTheirSense)
{
    PrintDocument doc = PresetDocument();
    doc.mode = PrintMode::Drawing;
    doc.decimalComma = false;
    doc.lines = {"zp 50 0", "bogenlinks 90 10", "bogenrechts 90 10", "bo 100 180 90 170"};
    ChooseDrawingScale(doc, {100, 180});
    ComposedSheet s = ComposeSheet(doc, 0, kNow);
    EXPECT_TRUE(FindText(s.picture, QStringLiteral("1:1.0")));
    std::vector<const SheetItem*> arcs = Kind(s.picture, SheetItem::Arc);
    ASSERT_EQ(arcs.size(), 3u);
    // Heading 0 at (50, 0): the left arc turns around (50, 10) from -90 degrees.
    EXPECT_EQ(arcs[0]->x1, 300 + 500);
    EXPECT_EQ(arcs[0]->y1, -2400 + 100);
    EXPECT_DOUBLE_EQ(arcs[0]->radius, 100);
    EXPECT_NEAR(arcs[0]->startAngle, -90, 1e-9);
    EXPECT_DOUBLE_EQ(arcs[0]->spanAngle, 90);
    // A right-hand arc has a negative span; positive spans turn anticlockwise.
    EXPECT_DOUBLE_EQ(arcs[1]->spanAngle, -90);
    // The "bogen" arc sweeps over its via point (90, 170), the short way round.
    const SheetItem& b = *arcs[2];
    // The direction of the via point as seen from the arc's centre, in degrees. 90 and 170 mm
    // become 900 and 1700 units from the origin.
    const double via = std::atan2(-2400 + 1700 - b.y1, 300 + 900 - b.x1) * 180 / M_PI;
    // How far the via point lies from the start in the direction of the sweep. Adding two full
    // turns before fmod keeps the result from being negative, so it can be compared with the span.
    double along = std::fmod((via - b.startAngle) * (b.spanAngle < 0 ? -1 : 1) + 720, 360);
    EXPECT_LT(along, std::fabs(b.spanAngle));
    EXPECT_LT(std::fabs(b.spanAngle), 180);
}

TEST_F(PrintSheet, RunErrorKeepsWhatRan)
{
    PrintDocument doc = PresetDocument();
    doc.mode = PrintMode::Drawing;
    // The first line is ordinary. The huge values lie close to the largest double, about 1.8e308,
    // and make the run stop.
    doc.lines = {"zp 10 10", "zp 1e308 0", "ge 1e308 0"};
    ComposedSheet s = ComposeSheet(doc, 0, kNow);
    EXPECT_TRUE(s.runError);
    EXPECT_FALSE(Kind(s.picture, SheetItem::Line).empty());
}

TEST_F(PrintSheet, PdfHasOnePagePerSheet)
{
    QTemporaryDir dir;
    // The cases write to the same path one after another, so each run also has to replace the file
    // of the one before.
    for (auto [lines, pages] : {std::pair{60, 1}, std::pair{61, 2}, std::pair{117, 2}}) {
        PrintDocument doc = PresetDocument();
        doc.fileName = QStringLiteral("teil.rmp");
        doc.lines = Numbered(lines);
        const std::string path = dir.filePath(QStringLiteral("out.pdf")).toStdString();
        PdfResult r = WriteSheetsPdf(path, doc, kNow);
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(r.pages, pages);
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), pages) << lines << " lines";
    }
    PdfResult refused =
        WriteSheetsPdf(dir.filePath(QStringLiteral("no/such/folder/out.pdf")).toStdString(), PresetDocument(), kNow);
    // A missing folder is not created; the failure comes back in the result together with a
    // reason.
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.reason.empty());
}

int main(int argc, char** argv)
{
    // Must be set before the application object is created, which loads the platform plugin. The
    // offscreen one needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt needs this object before fonts can be used for the text on the sheets.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
