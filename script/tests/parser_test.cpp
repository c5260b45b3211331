/*
 * Drives the script parser from single words and lines up to whole programs and compares results
 * down to the byte. The order follows the way a program takes: a line is checked, commands are
 * read from it one at a time, loops are unrolled into text, and preparation joins check and
 * expansion. Checking stores the procedure names it finds in the CommandTable, which is why the
 * tests build tables of their own. Positions and line numbers count from 0, and umlauts in program
 * text are single Windows-1252 bytes.
 */
#include "script/parser.h"

#include "common/inifile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstring>

using namespace ruma::script;

// One row of the line check. The fields pos, len and message are compared only when ok is false,
// so the zeros in accepted rows are mere fillers.
struct LineCase {
    const char* label;
    const char* line;
    bool ok;
    int pos;
    int len;
    ruma::TextId message;
};

class CheckLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CheckLineTest, MarksTheFirstError)
{
    const LineCase& c = GetParam();
    CommandTable table;
    // Without this name the row "kreis vw 1" would fail, because a bare word is accepted as a call
    // only if the table knows it as a procedure.
    table.SetProcedureNames({"kreis"});
    LineCheck r = CheckLine(c.line, table);
    EXPECT_EQ(r.ok, c.ok);
    if (!c.ok) {
        EXPECT_EQ(r.errPos, c.pos);
        EXPECT_EQ(r.errLen, c.len);
        EXPECT_EQ(r.message, c.message);
    }
}

// A wrong word is marked over its full length: in "go kreis xx" the call name ends at 8, so xx is
// at 9 with length 2. Something missing has length 0 and sits right behind the last word read: "ge
// 5" gives 4 and "prozedur" gives 8. This also holds for "ge a 5", marked at 2 behind ge and not
// at the letter.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckLineTest,
    ::testing::Values(LineCase{"two commands on a line", "vw 10 li 90", true, 0, 0, ruma::TextId::None},
                      LineCase{"single character", "x", true, 0, 0, ruma::TextId::None},
                      LineCase{"empty", "", true, 0, 0, ruma::TextId::None},
                      LineCase{"comment only", "* nur ein Kommentar", true, 0, 0, ruma::TextId::None},
                      LineCase{"comment after command", "vw 10 * ge a", true, 0, 0, ruma::TextId::None},
                      LineCase{"umlaut in capitals", "VORW\xC4RTS 10", true, 0, 0, ruma::TextId::None},
                      LineCase{"exponent and sign", "ge +1.5e2 -.5", true, 0, 0, ruma::TextId::None},
                      LineCase{"call by defined name", "kreis vw 1", true, 0, 0, ruma::TextId::None},
                      LineCase{"character after command", "zu x", false, 3, 1, ruma::TextId::NoSuchCommand},
                      LineCase{"stray word after arguments", "vw 10 x", false, 6, 1, ruma::TextId::NoSuchCommand},
                      LineCase{"unknown word with indent", "  foo 3", false, 2, 3, ruma::TextId::NoSuchCommand},
                      LineCase{"number where a command belongs", "5 vw", false, 0, 1, ruma::TextId::NumberForCommand},
                      LineCase{"letter as first argument", "ge a 5", false, 2, 0, ruma::TextId::NumberExpected},
                      LineCase{"missing second argument", "ge 5", false, 4, 0, ruma::TextId::NumberExpected},
                      LineCase{"invalid number", "ge 5 1x", false, 5, 2, ruma::TextId::InvalidNumber},
                      LineCase{"sign only", "vw -", false, 3, 1, ruma::TextId::InvalidNumber},
                      LineCase{"a number beyond the range of a double", "ge 1e400 0", false, 3, 5,
                               ruma::TextId::InvalidNumber},
                      LineCase{"a tiny number is 0", "ge 1e-400 0", true, 0, 0, ruma::TextId::None},
                      LineCase{"decimal comma is no number", "vw 1,5", false, 3, 3, ruma::TextId::InvalidNumber},
                      LineCase{"call without name", "go", false, 2, 0, ruma::TextId::NameMissing},
                      LineCase{"error after a call name is marked where it is", "go kreis xx", false, 9, 2,
                               ruma::TextId::NoSuchCommand},
                      LineCase{"procedure word without name", "prozedur", false, 8, 0, ruma::TextId::NameMissing}),
    [](const auto& param) {
        std::string name = param.param.label;
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique, so two labels may not differ in punctuation or blanks alone. The cast is needed
        // because isalnum is undefined for negative char values.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(Parser, NextWordCountsSkippedBlanks)
{
    // NextWord shortens the view it is given and adds the blanks it skips to pos. Three blanks
    // give pos 3, the start of the word, and the blank behind the word stays in the view for the
    // next call. An empty view yields an empty word.
    std::string_view text = "   vw 10";
    int pos = 0;
    EXPECT_EQ(NextWord(text, pos), "vw");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(text, " 10");
    std::string_view empty;
    EXPECT_EQ(NextWord(empty, pos), "");
}

TEST(Parser, CheckProgramNormalisesAndReportsTheOffset)
{
    CommandTable table;
    std::vector<std::string> lines = {"vw 10,5  ", "ge a 1", "li 1,5"};
    ProgramCheck r = CheckProgram(lines, table);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.errPos, 2);
    EXPECT_EQ(r.message, ruma::TextId::NumberExpected);
    // The offset counts in the normalised text with two characters for each line break: "vw 10.5"
    // has 7, the break 2, and the error is at 2 in its line, so 11. The line as typed, with its
    // trailing blanks, had 9 characters and would give 13.
    EXPECT_EQ(r.offset, 7 + 2 + 2);
    EXPECT_EQ(lines[0], "vw 10.5");
    EXPECT_EQ(lines[2], "li 1,5");  // after the error nothing is touched

    std::vector<std::string> blanks = {"   ", ""};
    EXPECT_TRUE(CheckProgram(blanks, table).ok);
    // A line of blanks shrinks to one blank and is no error, and neither is a program without
    // lines.
    EXPECT_EQ(blanks[0], " ");
    std::vector<std::string> none;
    EXPECT_TRUE(CheckProgram(none, table).ok);
}

TEST(Parser, BareCallNeedsADefinitionLine)
{
    CommandTable table;
    std::vector<std::string> without = {"kreis"};
    EXPECT_EQ(CheckProgram(without, table).message, ruma::TextId::NoSuchCommand);
    // The call stands before the definition, so the names must be gathered before the lines are
    // checked. The comment behind pr kreis does not become part of the name.
    std::vector<std::string> with = {"kreis", "pr kreis * Kreis zeichnen", "vw 1", "pe"};
    EXPECT_TRUE(CheckProgram(with, table).ok);
    EXPECT_EQ(table.ProcedureNames(), std::vector<std::string>{"kreis"});
}

TEST(Parser, ParseCommandReturnsOneCommandPerCall)
{
    CommandTable table;
    std::string line = "vw 10 li 90 * Ecke";
    std::string_view text = line;
    std::string comment;
    // Each call takes one command off the front of the view. The first call also cuts off the
    // comment and hands it over, so the second finds only li 90 and resets the comment to empty.
    // CmdNone then tells the caller that nothing is left. The view points into line, which must
    // outlive it.
    TDrawCommand a = ParseCommand(text, 4, comment, table);
    EXPECT_EQ(a.Cmd, CmdVorwaerts);
    EXPECT_EQ(a.Arg1, 10);
    EXPECT_EQ(a.LineNo, 4);
    EXPECT_EQ(comment, "* Ecke");
    TDrawCommand b = ParseCommand(text, 4, comment, table);
    EXPECT_EQ(b.Cmd, CmdLinks);
    EXPECT_EQ(b.Arg1, 90);
    EXPECT_EQ(comment, "");
    EXPECT_EQ(ParseCommand(text, 4, comment, table).Cmd, CmdNone);

    std::string partial = "bo 1 x";  // unchecked: bad and missing numbers read as 0
    text = partial;
    TDrawCommand c = ParseCommand(text, 0, comment, table);
    EXPECT_EQ(c.Cmd, CmdBogen);
    EXPECT_EQ(c.Arg1, 1);
    EXPECT_EQ(c.Arg2, 0);
    EXPECT_EQ(c.Arg4, 0);

    // The name keeps its capital letter, although command words are recognised in any case.
    std::string call = "go Kreis";
    text = call;
    EXPECT_EQ(ParseCommand(text, 0, comment, table).Name, "Kreis");
}

TEST(Parser, ExpandLoopsRepeatsTheBody)
{
    CommandTable table;
    std::vector<std::string> lines = {"wh 3", "vw 10", "li 120", "we"};
    Expansion e = ExpandLoops(lines, table);
    ASSERT_EQ(e.err, ExpandOk);
    // One pass of the loop is the empty rest of the wh line, the two body lines, and the empty
    // start of the we line, each closed by a break. After the third pass come the empty rest of
    // the we line and a closing blank.
    std::string copy = "\r\nvw 10\r\nli 120\r\n\r\n";
    EXPECT_EQ(e.text, copy + copy + copy + "\r\n ");
    EXPECT_EQ(lines[0], "wh 3 ");  // the caller's lines are rewritten in short form

    // Long words are found in any mix of cases, the umlaut byte included, and come out in short
    // form. That is why the count below looks for "vw 5".
    std::vector<std::string> longForm = {"Wiederhole 2", "VORW\xE4RTS 5", "wiederholeende"};
    e = ExpandLoops(longForm, table);
    auto got = SplitProgramText(e.text);
    EXPECT_EQ(std::count(got.begin(), got.end(), "vw 5"), 2);
}

TEST(Parser, ExpandLoopsKeepsTextAroundSeveralLoops)
{
    CommandTable table;
    std::vector<std::string> lines = {"vw 1", "wh 2", "li 5", "we", "vw 2", "wh 1", "re 3", "we", "vw 3"};
    Expansion e = ExpandLoops(lines, table);
    ASSERT_EQ(e.err, ExpandOk);
    std::vector<std::string> commands;
    // Lines of at most one character are the empty remains of the loop words and the closing
    // blank. Without them the commands show their order: the body of wh 2 appears twice, that of
    // wh 1 once, and the text between the loops stays in place.
    for (const std::string& l : SplitProgramText(e.text))
        if (l.size() > 1)
            commands.push_back(l);
    EXPECT_EQ(commands, (std::vector<std::string>{"vw 1", "li 5", "li 5", "vw 2", "re 3", "vw 3"}));
}

TEST(Parser, ExpandLoopsErrors)
{
    CommandTable table;
    // The count of twenty nines does not fit a 64-bit integer, yet it must be reported as above
    // 999 and not wrap round to something smaller. An end word inside a comment does not close a
    // loop, and a missing count is treated like a fractional one.
    struct Case {
        std::vector<std::string> lines;
        int err;
    } cases[] = {
        {{"wh 1000", "vw 1", "we"}, ExpandCountAbove999},
        {{"wh 99999999999999999999", "vw 1", "we"}, ExpandCountAbove999},
        {{"wh 3", "vw 1"}, ExpandNoEnd},
        {{"wh 3", "vw 1", "* we"}, ExpandNoEnd},
        {{"wh -1", "vw 1", "we"}, ExpandCountNegative},
        {{"wh 2", "wh 3", "vw 1", "we", "we"}, ExpandNested},
        {{"wh 2.5", "vw 1", "we"}, ExpandCountNotWhole},
        {{"wh", "vw 1", "we"}, ExpandCountNotWhole},
    };
    for (auto& c : cases) {
        Expansion e = ExpandLoops(c.lines, table);
        EXPECT_EQ(e.err, c.err) << c.lines[0];
        EXPECT_TRUE(e.text.empty());
    }
    // A count of 0 is valid: the body disappears and the text after the loop stays.
    std::vector<std::string> zero = {"wh 0", "vw 1", "we", "li 2"};
    Expansion e = ExpandLoops(zero, table);
    EXPECT_EQ(e.err, ExpandOk);
    EXPECT_EQ(e.text.find("vw 1"), std::string::npos);
    EXPECT_NE(e.text.find("li 2"), std::string::npos);
}

TEST(Parser, ExpandLineLoops)
{
    CommandTable table;
    std::string line = "wh 3 vw 10 li 120 we";
    EXPECT_TRUE(ExpandLineLoops(line, table).ok);
    auto lines = SplitProgramText(line);
    // The line is rewritten in place and now holds line breaks, so it has to be split before
    // counting. The leading blank is the one that stood behind the count 3.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " vw 10 li 120"), 3);

    std::string plain = "vw 10";
    EXPECT_TRUE(ExpandLineLoops(plain, table).ok);
    EXPECT_EQ(plain, "vw 10");

    struct Case {
        std::string line;
        ruma::TextId message;
    } cases[] = {{"wh 3 vw 10", ruma::TextId::LoopWithoutEnd},
                 {"wh 2 vw 1 we wh 2 li 1 we", ruma::TextId::OneLoopPerLine},
                 {"wh 1000 vw 1 we", ruma::TextId::LineLoopFailed}};
    for (auto& c : cases) {
        // ExpandLineLoops changes its argument, so it works on a copy. Comparing the copy with the
        // case afterwards proves that a refused line is left as it was.
        std::string l = c.line;
        LineExpansion r = ExpandLineLoops(l, table);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.message, c.message) << c.line;
        EXPECT_EQ(l, c.line);
    }
}

TEST(Parser, PrepareProgramChecksExpandsAndReplacesCommas)
{
    CommandTable table;
    // The check turns the comma into a point before the loop is unrolled, so both copies of the
    // body already read "vw 1.5".
    PreparedProgram p = PrepareProgram({"wh 2", "vw 1,5", "we"}, table);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), "vw 1.5"), 2);
    EXPECT_FALSE(PrepareProgram({"wh 2", "vw 1"}, table).ok());
    EXPECT_EQ(PrepareProgram({"xx"}, table).check.message, ruma::TextId::NoSuchCommand);
}

// A program file is prepared from its text; the result must be what the
// preparation of its lines gives, line breaks of every kind included.
TEST(Parser, PrepareProgramTextGivesWhatTheLinesGive)
{
    const std::vector<std::string> texts = {
        "",
        "zp 1 1",
        "zp 1 1\r\nVorw\xE4rts 10   li 90 * Kommentar\r\n\r\n  \r\nwh 2\r\nvw 1,5 \r\nwe\r\n",
        "ge 1 2\nvw 3\rli 4\r\n\r\rbo 1 2 3 4\n",
        "pr ecke\r\nvw 1\r\npe\r\ngo ecke\r\necke\r\n",
        "zp 1 1\r\nzp 1 x\r\n",           // check error on line 2
        "vw 1\r\nwh 1000\r\nvw 1\r\nwe",  // expansion error
        "wh 2 vw 1 we wh 3 li 2 we\r\n* wh im Kommentar\r\nvw 1",
    };
    for (const std::string& text : texts) {
        // Each way of preparing gets its own table. With a shared one, procedure names stored by
        // the first run could hide a difference in the second.
        CommandTable a, b;
        PreparedProgram fromText = PrepareProgramText(text, a);
        PreparedProgram fromLines = PrepareProgram(ruma::common::SplitLines(text), b);
        EXPECT_EQ(fromText.check.ok, fromLines.check.ok) << text;
        EXPECT_EQ(fromText.check.line, fromLines.check.line) << text;
        EXPECT_EQ(fromText.check.errPos, fromLines.check.errPos) << text;
        EXPECT_EQ(fromText.check.offset, fromLines.check.offset) << text;
        EXPECT_EQ(fromText.expandError, fromLines.expandError) << text;
        EXPECT_EQ(fromText.lines, fromLines.lines) << text;
        EXPECT_EQ(fromText.origins, fromLines.origins) << text;
    }
    // What the loops expand to, with the line each line came from.
    CommandTable table;
    PreparedProgram p = PrepareProgramText("zp 1 1\r\nwh 2\r\nvw 1\r\nwe\r\nli 3\r\n", table);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.lines, (std::vector<std::string>{"zp 1 1", "", "vw 1", "", "", "vw 1", "", "", "li 3", " "}));
    // Each of the two passes gives the origins 1, 2, 3: the rest of the wh line, the body, and the
    // start of the we line. The further 3 is the rest of the we line after the last pass, and the
    // closing blank counts as part of the last line, 4.
    EXPECT_EQ(p.origins, (std::vector<std::int32_t>{0, 1, 2, 3, 1, 2, 3, 3, 4, 4}));
}

// Short decimals are read without the library's conversion; the value must
// be the very double the conversion gives, rounding included.
TEST(Parser, ParseNumberGivesTheCorrectlyRoundedValue)
{
    // The reference value comes from from_chars, which refuses a leading plus, so the sign is
    // taken off first.
    auto library = [](std::string_view s) {
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        double v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    std::vector<std::string> numbers = {"0",
                                        "-0",
                                        "+0.0",
                                        "0.1",
                                        "-0.3",
                                        "1.",
                                        ".5",
                                        "-.5",
                                        "123456789012345",
                                        "0.000000000000001",
                                        "999999999999999.",
                                        "1234567890123456",
                                        "0.1234567890123456",
                                        "2.5e3",
                                        "1e-5",
                                        "17.000"};
    // The fixed start value makes every run test the same numbers, and the unsigned overflow is
    // well defined. Multiplier and increment are both odd, so the lowest bit flips at each step
    // and every second number is negative.
    std::uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::string digits = std::to_string(state >> 11);
        // Keeps 1 to 16 digits. The point may then fall anywhere from before the first digit to
        // behind the last, so 1234 can become ".1234", "12.34" or "1234.".
        digits = digits.substr(0, 1 + (state >> 3) % 16);
        const size_t dot = (state >> 40) % (digits.size() + 1);
        std::string n = (state & 1 ? "-" : "") + digits.substr(0, dot) + "." + digits.substr(dot);
        numbers.push_back(n);
    }
    for (const std::string& n : numbers) {
        double v = 42;
        ASSERT_TRUE(ParseNumber(n, v)) << n;
        const double want = library(n);
        // The bytes are compared because == treats 0 and -0 as equal, and "-0" must keep its sign.
        EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << n << ": " << v << " instead of " << want;
    }
}

// The loops of a program are checked as the expansion reads them, so a
// program the check passes expands, and one the expansion refuses is
// marked where its loop is, like any other error.
TEST(Parser, CheckMarksTheLoopsTheExpansionRefuses)
{
    // A structural error marks the loop word, a bad count marks the number: "wh 1000" gives 3 and
    // length 4. In "pr wh" the name itself is read as a loop word, and as no count follows, the
    // word is marked. In the one-line case the inner WH starts at 18.
    struct Case {
        std::vector<std::string> lines;
        int line, pos, len;
        ruma::TextId message;
    } cases[] = {
        {{"vw 1", "wh 3", "vw 10"}, 1, 0, 2, ruma::TextId::RepeatWithoutEnd},
        {{"wh 2", "  wh 3", "vw 1", "we", "we"}, 1, 2, 2, ruma::TextId::NestedLoop},
        {{"wiederhole 2 vw 1 WH 3 li 1 we"}, 0, 18, 2, ruma::TextId::NestedLoop},
        {{"wh 1e308", "vw 1", "we"}, 0, 3, 5, ruma::TextId::CountNotWhole},
        {{"wh 999.5", "vw 1", "we"}, 0, 3, 5, ruma::TextId::CountNotWhole},
        {{"wh -5", "vw 1", "we"}, 0, 3, 2, ruma::TextId::CountNegative},
        {{"wh 1000", "vw 1", "we"}, 0, 3, 4, ruma::TextId::CountAbove999},
        {{"pr wh", "vw 1", "pe"}, 0, 3, 2, ruma::TextId::CountNotWhole},
    };
    for (const Case& c : cases) {
        CommandTable table;
        std::vector<std::string> lines = c.lines;
        const ProgramCheck r = CheckProgram(lines, table);
        EXPECT_FALSE(r.ok) << c.lines[0];
        EXPECT_EQ(r.line, c.line) << c.lines[0];
        EXPECT_EQ(r.errPos, c.pos) << c.lines[0];
        EXPECT_EQ(r.errLen, c.len) << c.lines[0];
        EXPECT_EQ(r.message, c.message) << c.lines[0];
        // The preparation stops at the same place, before it expands anything.
        const PreparedProgram p = PrepareProgram(c.lines, table);
        EXPECT_EQ(p.check.message, c.message) << c.lines[0];
        EXPECT_EQ(p.check.offset, r.offset) << c.lines[0];
        // The assignment inside the call restores the lines as written, since CheckProgram may
        // have normalised them. The expansion must refuse the same program without relying on the
        // check.
        Expansion e = ExpandLoops(lines = c.lines, table);
        EXPECT_NE(e.err, ExpandOk) << c.lines[0];
    }
    // Loop and end words count as words only: in a comment or inside a
    // word they are text.
    for (std::vector<std::string> ok : {std::vector<std::string>{"wh 2 * wh 5 im Kommentar", "vw 1", "we"},
                                        std::vector<std::string>{"pr swh", "vw 1", "pe", "wh +0", "swh", "we"},
                                        std::vector<std::string>{"we", "wh 0", "li 1", "we"}}) {
        CommandTable table;
        std::vector<std::string> lines = ok;
        // The accepted programs also show that a count may carry a plus sign and be 0, and that an
        // end word with no loop before it is let through.
        EXPECT_TRUE(CheckProgram(lines, table).ok) << ok[0];
        EXPECT_TRUE(PrepareProgram(ok, table).ok()) << ok[0];
    }
}

// The comments of a program are the user's text: the expansion that every
// preparation goes through lowers the commands, not the comments.
TEST(Parser, ExpansionKeepsTheCaseOfComments)
{
    CommandTable table;
    PreparedProgram p = PrepareProgram({"* Rechteck lang", "WH 2", "VW 10 * Kante  OBEN", "we"}, table);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.lines[0], "* Rechteck lang");
    // The command is lowered while the capitals and the double blank of the comment survive in
    // both copies.
    EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), "vw 10 * Kante  OBEN"), 2);
    std::vector<std::string> lines = {"* [BILD=C:\\Bilder\\Stern.bmp]", "Vorw\xE4rts 1"};
    const Expansion e = ExpandLoops(lines, table);
    EXPECT_EQ(SplitProgramText(e.text)[0], "* [BILD=C:\\Bilder\\Stern.bmp]");
}

// A line of one character is no command, so a procedure with a one-letter
// name could be defined but never called by its name.
TEST(Parser, ProcedureNamesHaveTwoCharactersAtLeast)
{
    CommandTable table;
    std::vector<std::string> lines = {"a", "pr a", "vw 1", "pe"};
    const ProgramCheck r = CheckProgram(lines, table);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.errPos, 3);
    EXPECT_EQ(r.errLen, 1);
    EXPECT_EQ(r.message, ruma::TextId::ShortProcedureName);
    lines = {"ab", "pr ab", "vw 1", "pe"};
    EXPECT_TRUE(CheckProgram(lines, table).ok);
}
