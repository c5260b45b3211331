// Files that are broken, hostile or no drawing at all: a one-sentence
// message naming the problem (and the line), quickly and without a crash.
#include "importfixture.h"

using namespace ruma::import;
using namespace ruma::import::testing;
using ruma::TextId;

#include "cli.h"

#include <sstream>

namespace {

// One row of the table below. The rows are filled by position, so a new field belongs at the end
// and needs a default, or the existing rows change meaning.
struct Bad {
    const char* what;
    const char* name;
    // A function rather than a string, so that a large input is built when its own case runs and
    // not while the table is set up.
    std::function<std::string()> content;
    TextId text;
    QString line;  // empty: the message names no line
    // Taken from a default ImportOptions, so a row that leaves it out is tested against the
    // import's real bound.
    long long maxPoints = ImportOptions{}.maxPoints;
};

// GoogleTest finds this by argument lookup and shows the row's description in its output instead
// of the bytes of the struct.
void PrintTo(const Bad& b, std::ostream* os) { *os << b.what; }

class BadInput : public ::testing::TestWithParam<Bad> {};

// Each row must fail with its own text and leave nothing behind that could be cut. A row without a
// line leaves the arguments unchecked.
TEST_P(BadInput, GetsOneClearMessage)
{
    const Bad& b = GetParam();
    TempFiles files;
    ImportOptions o;
    o.maxPoints = b.maxPoints;
    const ImportResult r = Import(files.Write(b.name, b.content()), o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.text, b.text);
    if (!b.line.isEmpty()) {
        // Stops here when there are no arguments, since the next line indexes the list. The file's
        // name is not among them, so the line number is at index 0.
        ASSERT_FALSE(r.error.args.isEmpty());
        EXPECT_EQ(r.error.args[0], b.line);
    }
    EXPECT_TRUE(r.program.empty());
    EXPECT_TRUE(r.path.empty());
}

// A complete LINE from (0, 0) to (10, 0) on layer 0, twelve lines long. That length enters the
// line numbers expected below.
const std::string kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n";

// The rectangle sits in the innermost group, so the nesting is the one thing wrong with the
// drawing.
std::string Nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<g>";
    s += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < depth; ++i)
        s += "</g>";
    return Svg(s);
}

// A billion laughs: each entity ten of the one before, 36 * 10^9 characters in all.
std::string Bomb()
{
    std::string s = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"" + std::string(36, 'a') + "\">\n";
    // Nine levels, b to j, each ten times as long as the last: 36 characters for a, 360 for b,
    // 3600 for c. The file itself stays tiny.
    for (char e = 'b'; e <= 'j'; ++e) {
        std::string refs;
        for (int k = 0; k < 10; ++k)
            refs += std::string("&") + char(e - 1) + ";";
        s += std::string("<!ENTITY ") + e + " \"" + refs + "\">\n";
    }
    // The text refers to the last entity, which pulls in all the others. The rectangle is there so
    // that the file does hold a shape to import.
    return s + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&j;</text><rect width=\"1\" height=\"1\"/></svg>\n";
}

// The count under group code 90 is independent of the n vertices written. 10 vertices with
// 10,000,000 declared test the refusal of the declared count; 5000 with 0 declared and a limit of
// 2000 test the count of those actually read.
std::string LongPolyline(int n, long long declared)
{
    std::string s = "0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(declared) + "\n70\n0\n";
    for (int i = 0; i < n; ++i)
        s += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n";
    return Dxf(s);
}

// Expected lines count from the top of the whole file. Dxf puts ten lines before its entities, so
// a nan on the sixth line of the text is reported as 16; Svg puts two before its content. A change
// to either wrapper shifts these numbers. Strings with NUL bytes need their explicit length, or
// they would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        Bad{"no drawing at all", "a.dxf", [] { return std::string("Hallo Welt\n"); }, TextId::ImportUnknownKind, ""},
        Bad{"an empty file", "a.svg", [] { return std::string(); }, TextId::ImportUnknownKind, ""},
        Bad{"a picture", "a.svg", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); },
            TextId::ImportUnknownKind, ""},
        Bad{"a binary DXF", "a.dxf", [] { return std::string("AutoCAD Binary DXF\r\n\x1a\0\x00\x00", 24); },
            TextId::ImportBinaryDxf, ""},
        Bad{"DXF cut off in an entity", "a.dxf", [] { return Dxf(kLine).substr(0, 60); }, TextId::ImportTruncated, ""},
        Bad{"DXF cut off between a code and its value", "a.dxf", [] { return std::string("0\nSECTION\n2\n"); },
            TextId::ImportTruncated, "4"},
        Bad{"DXF without its entities' end", "a.dxf", [] { return std::string("0\nSECTION\n2\nENTITIES\n") + kLine; },
            TextId::ImportTruncated, ""},
        Bad{"DXF with a word for a group code", "a.dxf", [] { return "0\nSECTION\n2\nENTITIES\nzehn\n" + kLine; },
            TextId::ImportBadCode, "5"},
        Bad{"DXF with NaN", "a.dxf", [] { return Dxf("0\nLINE\n8\n0\n10\nnan\n20\n0\n11\n1\n21\n1\n"); },
            TextId::ImportBadNumber, "16"},
        Bad{"DXF with 1e300", "a.dxf", [] { return Dxf("0\nLINE\n8\n0\n10\n0\n20\n1e300\n11\n1\n21\n1\n"); },
            TextId::ImportBadNumber, "18"},
        Bad{"DXF far beyond any machine", "a.dxf", [] { return Dxf("0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5e8\n21\n1\n"); },
            TextId::ImportOutOfRange, ""},
        Bad{"DXF with a line of a megabyte", "a.dxf",
            [] { return Dxf("0\nTEXT\n8\n0\n1\n" + std::string(1 << 20, 'x') + "\n" + kLine); },
            TextId::ImportLineTooLong, "16"},
        Bad{"spline with knots that do not fit its points", "a.dxf",
            [] {
                // Four points of degree 3 need 4 + 3 + 1 = 8 knots, and four are given. The
                // message names the line where the entity starts: ten of the wrapper, twelve of
                // the LINE, so 23. The good LINE before it does not save the import.
                return Dxf(
                    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
                    "0\nSPLINE\n8\n0\n71\n3\n40\n0\n40\n0\n40\n1\n40\n1\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n0\n"
                    "10\n3\n20\n1\n");
            },
            TextId::ImportBadSpline, "23"},
        Bad{"spline with falling knots", "a.dxf",
            [] {
                // Three points of degree 1 need five knots and have five, so the count fits and
                // just the step from 2 down to 1 is wrong.
                return Dxf(
                    "0\nSPLINE\n8\n0\n71\n1\n40\n0\n40\n0\n40\n2\n40\n1\n40\n1\n10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n"
                    "20\n0\n");
            },
            TextId::ImportBadSpline, "11"},
        Bad{"10 million vertices declared", "a.dxf", [] { return LongPolyline(10, 10'000'000); },
            TextId::ImportTooManyPoints, ""},
        Bad{"more vertices than allowed", "a.dxf", [] { return LongPolyline(5000, 0); }, TextId::ImportTooManyPoints,
            "", 2000},
        Bad{"a block that inserts itself", "a.dxf",
            [] {
                // The INSERT among the entities starts the expansion of B, whose own INSERT then
                // asks for B again.
                return Dxf("0\nINSERT\n8\n0\n2\nB\n10\n0\n20\n0\n", "",
                           "0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n" + kLine +
                               "0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n0\n0\nENDBLK\n");
            },
            TextId::ImportRecursive, ""},
        Bad{"only text", "a.dxf", [] { return Dxf("0\nTEXT\n8\n0\n1\nHallo\n"); }, TextId::ImportNothing, ""},
        Bad{"SVG with 100,000 nested groups", "a.svg", [] { return Nested(100'000); }, TextId::ImportTooDeep, ""},
        Bad{"SVG with an entity bomb", "a.svg", Bomb, TextId::ImportBadXml, ""},
        Bad{"SVG cut off", "a.svg", [] { return Svg("<rect width=\"1\" height=\"1\"/>").substr(0, 150); },
            TextId::ImportTruncated, ""},
        Bad{"SVG that is no XML", "a.svg", [] { return std::string("<svg><rect></svg>\n"); }, TextId::ImportBadXml,
            "1"},
        Bad{"SVG with broken path data", "a.svg", [] { return Svg("\n<path d=\"M 10 10 L 20 x\"/>"); },
            TextId::ImportBadPathData, "4"},
        Bad{"SVG with an arc flag that is no flag", "a.svg", [] { return Svg("<path d=\"M0 0 A 5 5 0 2 1 10 0\"/>"); },
            TextId::ImportBadPathData, "3"},
        Bad{"SVG with a use of itself", "a.svg",
            [] { return Svg("<g id=\"g\"><rect width=\"1\" height=\"1\"/><use href=\"#g\" x=\"2\"/></g>"); },
            TextId::ImportRecursive, ""},
        Bad{"SVG with NaN in a transform", "a.svg",
            [] { return Svg("<rect width=\"1\" height=\"1\" transform=\"scale(nan)\"/>"); }, TextId::ImportBadPathData,
            "3"}));

// Goes through the command line, so the translated text with its arguments filled in is tested
// too, not just the text's id.
TEST(BadInputMessages, AreOneSentenceNamingFileAndLine)
{
    TempFiles files;
    const std::string file = files.Write("kaputt.dxf", Dxf("0\nLINE\n8\n0\n10\nnan\n20\n0\n11\n1\n21\n1\n"));
    std::ostringstream out, err;
    // The home directory supplies the texts. A failed import returns 1 and writes to the error
    // stream alone.
    EXPECT_EQ(ruma::cli::RunCli({"--home", RUMA_DATA_DIR, "import", file}, out, err), 1);
    EXPECT_EQ(out.str(), "");
    const std::string e = err.str();
    EXPECT_NE(e.find("kaputt.dxf"), std::string::npos) << e;
    EXPECT_NE(e.find("Zeile 16"), std::string::npos) << e;
    // A single line break means one line of output, and a percent sign left over would mean a
    // placeholder that got no argument.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_EQ(e.find('%'), std::string::npos) << e;
}

// Unlike the table's cases, these leave a usable drawing: the import succeeds and reports what it
// passed over.
TEST(BadInputWarnings, UnknownSectionsAndBlocksAreSkippedWithAWarning)
{
    TempFiles files;
    std::string text = Dxf(kLine + "0\nINSERT\n8\n0\n2\nNirgends\n10\n0\n20\n0\n");
    // Placed ahead of everything Dxf wrote, so its warning comes before the one for the block, and
    // the sections after it must still be read.
    text.insert(0, "0\nSECTION\n2\nFANTASY\n1\nwas auch immer\n0\nENDSEC\n");
    const ImportResult r = Import(files.Write("a.dxf", text));
    ASSERT_TRUE(r.ok);
    // Must hold before the warnings are indexed.
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].text, TextId::ImportUnknownSection);
    EXPECT_EQ(r.warnings[0].args, QStringList({"FANTASY", "1"}));
    EXPECT_EQ(r.warnings[1].text, TextId::ImportUnknownBlock);
    // The LINE counts; the INSERT of a block that does not exist adds nothing.
    EXPECT_EQ(r.summary.entities, 1);
}

}  // namespace
