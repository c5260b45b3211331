// rumacad-cli print, stretch and move, in process (printing needs a GUI
// application for its fonts, offscreen).
#include "clifixture.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Result = ruma::test::CliResult;

// Every test works on files in the fixture's temporary folder. PDFs are judged by the number of
// page objects in their bytes, not by what is drawn on the pages.
class CliPrint : public ruma::test::CliFixture {
protected:
    std::string Program(const std::string& bytes, const std::string& name = "teil.rmp")
    {
        // The class name is needed: an unqualified Program would find this method again and
        // recurse without end.
        return CliFixture::Program(bytes, name);
    }
    static std::string Lines(int n)
    {
        std::string s;
        // The x values start again after 99, so Lines(117) runs from 0 to 99 and then from 0 to
        // 16, and long listings stay at small coordinates.
        for (int i = 0; i < n; ++i)
            s += "zp " + std::to_string(i % 100) + " 10\r\n";
        return s;
    }

    static Result Cli(std::vector<std::string> args) { return Run(std::move(args)); }

    int PdfPages(const fs::path& pdf)
    {
        std::ifstream f(pdf, std::ios::binary);
        // Reads the raw bytes with white space and zeros kept; a file that cannot be opened gives
        // an empty string and so a count of 0.
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        int pages = 0;
        // The search also hits the page tree's "/Type /Pages". Comparing 12 characters, one more
        // than the search text has, leaves those out: one tree node and two pages count as 2.
        for (size_t p = bytes.find("/Type /Page"); p != std::string::npos; p = bytes.find("/Type /Page", p + 1))
            pages += bytes.compare(p, 12, "/Type /Pages") != 0;
        return pages;
    }
};

TEST_F(CliPrint, ListingPagesKeepShortRemaindersOnThePage)
{
    // The break lies between 60 and 61 lines, and 117 lines must still fit on two pages. All
    // rounds write the same out.pdf, so the page count is right only if the print replaces the
    // file before it.
    for (auto [lines, pages] : {std::pair{60, 1}, std::pair{61, 2}, std::pair{117, 2}}) {
        const fs::path pdf = dir / "out.pdf";
        Result r =
            Cli({"print", Program(Lines(lines)), "--pdf", pdf.string(), "--user", "Max", "--group", "Werkstatt"});
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_EQ(r.out, "printed " + std::to_string(pages) + (pages == 1 ? " page" : " pages") + " to " +
                             pdf.string() + "\n");
        EXPECT_EQ(PdfPages(pdf), pages) << lines << " lines";
    }
}

TEST_F(CliPrint, DrawingIsOneSheet)
{
    const fs::path pdf = dir / "drawing.pdf";
    Result r = Cli({"print", Program("zp 0 20\r\nzp 200 20\r\nbl 90 20\r\nzp 220 80\r\nzp 0 80\r\nzu\r\n"), "--pdf",
                    pdf.string(), "--drawing"});
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(CliPrint, RefusedPrograms)
{
    const std::string pdf = (dir / "x.pdf").string();
    Result shortOne = Cli({"print", Program("zp 1 1\r\nzp 2 2\r\n"), "--pdf", pdf});
    EXPECT_EQ(shortOne.rc, 1);
    EXPECT_NE(shortOne.err.find("weniger als 6"), std::string::npos) << shortOne.err;
    // Six lines, so the program passes the minimum length that stopped the one before; the third
    // line lacks its second number, and the message has to start with that line's number.
    Result bad = Cli(
        {"print", Program("zp 1 1\r\nzp 2 2\r\nzp 3\r\nzp 4 4\r\nzp 5 5\r\nzp 6 6\r\n"), "--pdf", pdf, "--drawing"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_EQ(bad.err.rfind("3:", 0), 0u) << bad.err;
    EXPECT_EQ(bad.out, "");
    // Checked before the runs below and after both refusals: neither may leave a file behind.
    EXPECT_FALSE(fs::exists(pdf));

    EXPECT_EQ(Cli({"print", Program(Lines(6))}).rc, 2);
    EXPECT_EQ(Cli({"print", (dir / "missing.rmp").string(), "--pdf", pdf}).rc, 2);
    // The folder "no" does not exist. Six lines are just enough to print, so it is the output path
    // that fails, with 2 for files and usage instead of 1 for a refused program.
    Result unwritable = Cli({"print", Program(Lines(6)), "--pdf", (dir / "no" / "x.pdf").string()});
    EXPECT_EQ(unwritable.rc, 2);
    EXPECT_NE(unwritable.err.find("x.pdf"), std::string::npos) << unwritable.err;
}

TEST_F(CliPrint, StretchAndMoveAsTheDialogsLeaveTheEditor)
{
    const std::string p = Program("Zumpunkt 10 20\r\nbogenlinks 90 20\r\nbo 10 20 5 5\r\nzu\r\n");
    Result s = Cli({"stretch", p, "100:150"});
    ASSERT_EQ(s.rc, 0) << s.err;
    // 100:150 is a factor of 1.5: x 10 becomes 15, the radius 20 becomes 30, and the angle of 90
    // stays.
    EXPECT_EQ(s.out, "zumpunkt 15 30\nbogenlinks 90 30\nbo 15 30 7.5 7.5\nzu\n");

    // The settings' area is 270 mm wide: the point at x 10 takes only -10.
    Result m = Cli({"move", p, "-20", "5"});
    ASSERT_EQ(m.rc, 0) << m.err;
    // The cut-down shift of -10 and 5 goes to both points of bo, so 5 5 becomes -5 10, while the
    // arc's angle and radius stay. Unlike stretch, move keeps the capital of Zumpunkt.
    EXPECT_EQ(m.out, "Zumpunkt 0 25\nbogenlinks 90 20\nbo 0 25 -5 10\nzu\n");

    for (const char* factor : {"0", "abc", "1/0", "-2"}) {
        Result bad = Cli({"stretch", p, factor});
        EXPECT_EQ(bad.rc, 2) << factor;
        EXPECT_TRUE(bad.out.empty());
        EXPECT_NE(bad.err.find("Faktor"), std::string::npos) << bad.err;
    }
    // One offset that is not whole, one too large in each direction, and one that is no number.
    // The first entry names the vector type because the bare braces after it have none to deduce.
    for (std::vector<std::string> offsets :
         {std::vector<std::string>{"1.5", "0"}, {"301", "0"}, {"0", "-201"}, {"x", "1"}}) {
        Result bad = Cli({"move", p, offsets[0], offsets[1]});
        EXPECT_EQ(bad.rc, 2) << offsets[0] << ' ' << offsets[1];
        EXPECT_NE(bad.err.find("Versatz"), std::string::npos) << bad.err;
    }
    EXPECT_EQ(Cli({"stretch", p}).rc, 2);
    // The factor itself is accepted, but 1e300 times 1e10 is beyond the range of a double, so the
    // program is refused with 1 and not the command line with 2.
    EXPECT_EQ(Cli({"stretch", Program("zp 1e300 1\r\n", "big.rmp"), "1e10"}).rc, 1);
}

// Header, picture and comment lines are the user's text and are read with
// their case when the program is opened again: a stretch keeps them.
TEST_F(CliPrint, StretchKeepsCommentsAsWritten)
{
    const std::string p =
        Program("* [BILD=C:\\Bilder\\Stern.bmp]\r\n* Rechteck lang\r\nZP 10 20 * Ecke OBEN\r\nzu\r\n");
    Result s = Cli({"stretch", p, "2"});
    ASSERT_EQ(s.rc, 0) << s.err;
    // Only the command word changes its case, ZP to zp; the numbers double and the comment behind
    // them stays.
    EXPECT_EQ(s.out, "* [BILD=C:\\Bilder\\Stern.bmp]\n* Rechteck lang\nzp 20 40 * Ecke OBEN\nzu\n");
}

// A point already beyond the working area would turn the clamped move
// round (a point at 1e308 pulled everything back to 0): refused, unchanged.
TEST_F(CliPrint, MoveRefusesAPointBeyondTheWorkingArea)
{
    for (const char* program : {"zp 1e308 1e308\r\nzp 1 1\r\n", "zp 10 10\r\nzp 500 10\r\n"}) {
        Result m = Cli({"move", Program(program, "far.rmp"), "10", "10"});
        EXPECT_EQ(m.rc, 1) << program;
        EXPECT_EQ(m.out, "") << program;
        EXPECT_NE(m.err.find("Arbeitsbereich"), std::string::npos) << m.err;
    }
    // Moving away from the far side is no reversal.
    Result back = Cli({"move", Program("zp 10 10\r\nzp 500 10\r\n", "far.rmp"), "-5", "0"});
    EXPECT_EQ(back.rc, 0) << back.err;
    // The second point is still beyond the 270 mm at 495, yet the full -5 is applied to both.
    EXPECT_EQ(back.out, "zp 5 10\nzp 495 10\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
