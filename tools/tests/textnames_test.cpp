/*
 * Checks the path from catalogue lines to enum constants to texts. Small catalogues held in
 * strings go through the reader, which must give either the named numbers or one error with its
 * line; hand-made name lists go through the header writer. The last test joins both ends: it
 * compiles a shipped catalogue into a temporary store and looks up texts by the constants the
 * program is built with.
 */
#include "textnames.h"

#include "common/translations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace ruma::tools;

namespace {

// The fixed name t.tsv is what the expected error messages begin with.
CatalogueNames Read(const std::string& text)
{
    std::istringstream in(text);
    return ReadCatalogueNames(in, "t.tsv");
}

}  // namespace

TEST(TextNames, NamesStandBetweenNumberAndTab)
{
    // One input covers a comment, an empty line, a CRLF ending, two blanks before a name and a
    // text without one. Text 2 is valid but yields no entry, so two names remain of three texts.
    const CatalogueNames r = Read("# Kommentar\n\n1 ProcedureWordStart\tpr\r\n2\tohne Namen\n136  Millimetre\t mm\n");
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_EQ(r.names[0].number, 1);
    EXPECT_EQ(r.names[0].name, "ProcedureWordStart");
    EXPECT_EQ(r.names[1].number, 136);
    EXPECT_EQ(r.names[1].name, "Millimetre");
}

TEST(TextNames, UnfitCataloguesAreRefusedWithTheirLine)
{
    struct Case {
        const char* why;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"number twice", "1 A\tx\n2 B\ty\n1 C\tz\n", "t.tsv, line 3: text number 1 is already used in line 1."},
        {"number twice, unnamed", "7\tx\n7\ty\n", "t.tsv, line 2: text number 7 is already used in line 1."},
        {"name twice", "1 Same\tx\n# c\n2 Same\ty\n", "t.tsv, line 3: the name Same already names the text in line 1."},
        {"lower-case name", "1 same\tx\n",
         "t.tsv, line 1: \"same\" is no name: a capital letter, then letters and digits."},
        {"name with a blank", "1 Two Words\tx\n",
         "t.tsv, line 1: a text line must start with its number, an optional name and a tab."},
        {"no tab", "1 Name x\n", "t.tsv, line 1: a text line must start with its number, an optional name and a tab."},
        {"no number", "Name\tx\n",
         "t.tsv, line 1: a text line must start with its number, an optional name and a tab."},
        {"number zero", "0 Zero\tx\n", "t.tsv, line 1: text numbers start at 1."},
        {"reserved name", "5 None\tx\n", "t.tsv, line 1: the name \"None\" stands for no text and cannot name one."},
        {"symbol in name", "5 Snap0,5mm\tx\n",
         "t.tsv, line 1: \"Snap0,5mm\" is no name: a capital letter, then letters and digits."},
    };
    for (const Case& c : cases) {
        const CatalogueNames r = Read(c.text);
        EXPECT_EQ(r.error, c.error) << c.why;
        // An error discards the good lines too: "number twice" has read A and B before it fails,
        // yet gives no names.
        EXPECT_TRUE(r.names.empty()) << c.why;
    }
}

TEST(TextNames, HeaderGivesEachCatalogueItsOwnEnum)
{
    // Both catalogues use number 20 for different texts; separate enum types keep them apart.
    const std::string h = TextIdHeader({{"TextId", "a.tsv", {{20, "ProgramModified"}, {1210, "ReasonNotFound"}}},
                                        {"ConfigTextId", "b.tsv", {{20, "GridLabel"}}}});
    EXPECT_NE(
        h.find("enum class TextId : int {\n    None = 0,\n    ProgramModified = 20,\n    ReasonNotFound = 1210,\n};"),
        std::string::npos)
        << h;
    EXPECT_NE(h.find("enum class ConfigTextId : int {\n    None = 0,\n    GridLabel = 20,\n};"), std::string::npos)
        << h;
    EXPECT_NE(h.find("constexpr ConfigTextId TextAt(ConfigTextId first, int offset)"), std::string::npos) << h;
}

// The shipped catalogues: the names the code uses reach the texts the store
// holds under their numbers, and the store compiler reads the named lines.
TEST(TextNames, ShippedCataloguesNameTheirTexts)
{
    // All three must have readable names, but only the first is compiled and looked up below.
    for (const char* file : {"rumacad.de.tsv", "rumaconfig.de.tsv", "rumaconfig.en.tsv"}) {
        std::ifstream in(std::string(RUMA_TEXTS_DIR) + "/" + file);
        const CatalogueNames r = ReadCatalogueNames(in, file);
        EXPECT_EQ(r.error, "") << file;
    }
    QTemporaryDir dir;
    const QString store = dir.filePath("rumacad-fl.abs");
    // An empty string means success. The lookups below need the opened store, hence ASSERT here
    // and EXPECT there.
    ASSERT_EQ(ruma::common::CompileCatalogue(QStringLiteral(RUMA_TEXTS_DIR "/rumacad.de.tsv"), store), QString());
    ASSERT_TRUE(ruma::common::OpenTranslations(store));
    using ruma::TextId;
    EXPECT_EQ(ruma::common::Text(TextId::ProcedureWordStart), "pr");
    EXPECT_EQ(ruma::common::Text(TextId::MillimetreUnit), " mm");
    // Depends on the numbering in the catalogue: the text three numbers after SnapOff must stay "1
    // mm".
    EXPECT_EQ(ruma::common::Text(ruma::TextAt(TextId::SnapOff, 3)), "1 mm");
    // None is 0, a number the reader refuses in catalogues, so the lookup gives the placeholder.
    EXPECT_EQ(ruma::common::Text(TextId::None), "???");
    // The open store is shared by all Text calls, so it is closed before the temporary folder is
    // removed.
    ruma::common::CloseTranslations();
}
