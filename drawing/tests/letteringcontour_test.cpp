// The lettering turned into a contour: within the tolerance of the font's
// own outline, one path from the origin and back, and cut as such.
#include "cli.h"
#include "drawing/letteringcontour.h"
#include "script/commandtable.h"
#include "script/kerfoffset.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ruma;
using namespace ruma::drawing;

namespace {

constexpr double kTolerance = 0.05;

LetteringOptions Bold(const char* text, bool bar)
{
    LetteringOptions o;
    o.text = QString::fromUtf8(text);
    o.family = QStringLiteral("DejaVu Sans");
    o.bold = true;
    o.capHeight = 25;
    o.bar = bar;
    return o;
}

// Every element starts where the one before ended; the first at the origin.
void ExpectOnePath(const LetteringContour& c)
{
    ASSERT_FALSE(c.elements.empty());
    script::PointF at{0, 0};
    for (size_t i = 0; i < c.elements.size(); ++i) {
        const ContourElement& e = c.elements[i];
        ASSERT_NEAR(e.from.X, at.X, 1e-9) << "element " << i;
        ASSERT_NEAR(e.from.Y, at.Y, 1e-9) << "element " << i;
        at = e.to;
    }
    EXPECT_EQ(at.X, 0);
    EXPECT_EQ(at.Y, 0);
}

}  // namespace

TEST(LetteringContour, FollowsTheFontWithinTheTolerance)
{
    const LetteringContour c = MakeLetteringContour(Bold("RumaCAD", false));
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_EQ(c.family, QStringLiteral("DejaVu Sans"));
    // Seven letters, holes in R, a, A and D.
    EXPECT_EQ(c.outlines, 11);
    ExpectOnePath(c);
    int arcs = 0;
    for (const ContourElement& e : c.elements)
        arcs += e.arc;
    EXPECT_GT(arcs, 20) << "curves are fitted by arcs, not by many short lines";
    EXPECT_EQ(SamplesOffOutline(c, kTolerance), 0);

    // And the other way round: every point of the font's outline is near the contour.
    double worst = 0;
    for (const QPolygonF& poly : c.outline.toSubpathPolygons())
        for (QPointF p : poly)
            worst = std::max(worst, DistanceToElements(c, {p.x(), p.y()}));
    EXPECT_LE(worst, kTolerance);
}

TEST(LetteringContour, CompensatedForTheKerfTheWireKeepsHalfAKerfOnTheWasteSide)
{
    LetteringOptions o = Bold("RumaCAD", false);
    o.capHeight = 50;
    const LetteringContour c = MakeLetteringContour(o);
    ASSERT_TRUE(c.ok) << c.message;
    const script::KerfPath wire = script::CompensateKerf(c.elements, 0.8);
    EXPECT_EQ(wire.contours, c.outlines);
    // Reported, if anything, are only the sharp crotches of the font where
    // the waste is narrower than the kerf.
    for (const script::KerfFeature& f : wire.features) {
        EXPECT_EQ(f.kind, script::KerfFeature::Kind::Slot);
        EXPECT_LT(f.size, 0.8);
        EXPECT_LT(DistanceToElements(c, f.at), 0.4);
    }
    int samples = 0, off = 0, inside = 0;
    double worst = 0;
    for (const ContourElement& e : wire.elements) {
        if (e.link)
            continue;
        script::SampleElement(e, 0.1, [&](script::PointF p) {
            ++samples;
            const double d = DistanceToElements(c, p);
            worst = std::max(worst, std::abs(d - 0.4));
            off += std::abs(d - 0.4) > 0.01;
            // Outside the letters and inside their holes: off the font's outline (even-odd).
            inside += c.outline.contains(QPointF(p.X, p.Y));
        });
    }
    EXPECT_GT(samples, 10000);
    EXPECT_EQ(off, 0) << "worst " << worst;
    EXPECT_EQ(inside, 0);
}

TEST(LetteringContour, BarJoinsTheLettersIntoOneOutlineWithItsHoles)
{
    const LetteringContour c = MakeLetteringContour(Bold("RumaCAD", true));
    ASSERT_TRUE(c.ok) << c.message;
    // The joined letters; the holes of R, a, A and D, and those the bar
    // closes between the legs of R, m (two) and A.
    EXPECT_EQ(c.outlines, 9);
    ExpectOnePath(c);
    EXPECT_EQ(SamplesOffOutline(c, kTolerance), 0);
    // Each hole is reached by a channel in and the same channel out, plus
    // the lead in and out.
    int links = 0;
    for (const ContourElement& e : c.elements)
        links += e.link;
    EXPECT_EQ(links, 2 + 2 * 8);
}

TEST(LetteringContour, OnThePictureFollowsItsPixelsAndBar)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(80);
    font.setBold(true);
    LetteringOptions o;
    o.text = QStringLiteral("RumaCAD");
    o.bar = true;
    LetteringOptions::OnPicture pic;
    pic.font = font;
    pic.textOrigin = {5, 74};
    pic.height = 102;
    pic.mmPerPixel = 0.5;
    pic.bottomLeft = {20, 10};
    const QFontMetrics fm(font);
    pic.bar = QRectF(5, 74 - 2, fm.horizontalAdvance(o.text), 20);  // 2 pixels over the baseline
    o.picture = pic;
    const LetteringContour c = MakeLetteringContour(o);
    ASSERT_TRUE(c.ok) << c.message;
    // The text's path in picture pixels, mapped: 0.5 mm a pixel from (20, 10).
    QPainterPath px;
    px.addText(pic.textOrigin, font, o.text);
    const QRectF b = px.boundingRect();
    const QRectF mm = c.outline.boundingRect();
    EXPECT_NEAR(mm.left(), 20 + b.left() * 0.5, 1e-9);
    EXPECT_NEAR(mm.top(), 10 + (102 - b.bottom()) * 0.5, 1e-9);
    EXPECT_NEAR(mm.width(), b.width() * 0.5, 1e-9);
    EXPECT_NEAR(c.bar.top(), 10 + (102 - 92) * 0.5, 1e-9);
    EXPECT_NEAR(c.bar.bottom(), 10 + (102 - 72) * 0.5, 1e-9);
    EXPECT_EQ(SamplesOffOutline(c, kTolerance), 0);
    ExpectOnePath(c);
}

TEST(LetteringContour, RefusesWhatGivesNoContour)
{
    LetteringOptions o = Bold("   ", false);
    EXPECT_EQ(MakeLetteringContour(o).message, ruma::TextId::LetteringNoText);
    o = Bold("A", false);
    o.capHeight = 0;
    EXPECT_EQ(MakeLetteringContour(o).message, ruma::TextId::LetteringHeight);
    o.capHeight = std::nan("");
    EXPECT_EQ(MakeLetteringContour(o).message, ruma::TextId::LetteringHeight);
    o = Bold("-", false);
    o.capHeight = 10;
    EXPECT_TRUE(MakeLetteringContour(o).ok);  // no capital needed in the text itself
}

// The channels between outlines are found without measuring every pair of
// outlines vertex by vertex: four times the text takes about four times
// the time (measuring every pair took a minute for a thousand letters), and
// a text beyond the limit is refused at once.
TEST(LetteringContour, LongTextsAreJoinedInTimeAndRefusedBeyondTheLimit)
{
    auto seconds = [](const QString& text) {
        LetteringOptions o = Bold("", false);
        o.text = text;
        const auto start = std::chrono::steady_clock::now();
        const LetteringContour c = MakeLetteringContour(o);
        EXPECT_TRUE(c.ok) << c.message;
        ExpectOnePath(c);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const QString word = QStringLiteral("Bad%8o ");  // letters with two and three outlines
    const double t1 = seconds(word.repeated(8));
    const double t4 = seconds(word.repeated(32));
    EXPECT_LT(t4, 8 * t1 + 0.5) << t1 << " s for " << 8 * word.size() << " characters, " << t4 << " s for "
                                << 32 * word.size();

    EXPECT_GE(kMaxLetteringChars, 200);
    LetteringOptions o = Bold("", false);
    o.text = QString(kMaxLetteringChars + 1, QLatin1Char('A'));
    EXPECT_EQ(MakeLetteringContour(o).message, ruma::TextId::LetteringTooLong);
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCli({"--home", RUMA_DATA_DIR, "lettering", o.text.toStdString()}, out, err), 2);
    EXPECT_NE(err.str().find(std::to_string(kMaxLetteringChars)), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

TEST(LetteringContour, CutOnTheSimulatedMachineAsOnePath)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("ruma-lettering-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ostringstream program, err;
    ASSERT_EQ(cli::RunCli({"--home", RUMA_DATA_DIR, "lettering", "RumaCAD", "--font", "DejaVu Sans", "--height", "20",
                           "--bold", "--bar"},
                          program, err),
              0)
        << err.str();
    const fs::path file = dir / "rumacad.rmp";
    std::ofstream(file, std::ios::binary) << program.str();
    std::ostringstream out;
    const int rc = cli::RunCli({"--home", RUMA_DATA_DIR, "cut", file.string(), "--no-wait"}, out, err);
    fs::remove_all(dir);
    ASSERT_EQ(rc, 0) << err.str();
    EXPECT_NE(out.str().find("\"completed\":true"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"end\":[0,0]"), std::string::npos) << out.str();

    // Usage errors of the command.
    std::ostringstream none;
    EXPECT_EQ(cli::RunCli({"--home", RUMA_DATA_DIR, "lettering"}, none, err), 2);
    EXPECT_EQ(cli::RunCli({"--home", RUMA_DATA_DIR, "lettering", "A", "--height", "zwei"}, none, err), 2);
    EXPECT_TRUE(none.str().empty());
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
