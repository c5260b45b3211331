/*
 * Checks the command vocabulary (lookup, short and long forms, loading, formatting) and the
 * geometry, name and length a single command carries. Every test builds its own tables, so words
 * loaded or procedure names set in one never reach the next. Inside a test the order counts: later
 * checks rely on the words an earlier load put in force, also after a load that failed. TempFile
 * supplies vocabulary files byte for byte, and Command supplies commands without going through a
 * program text.
 */
#include "script/commandtable.h"
#include "script/drawcommand.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace ruma::script;

namespace {

// Binary mode keeps the CR LF and LF endings exactly as the test spells them. The stream is a
// temporary, so the file is flushed and closed before the path is returned and can be read at
// once. The caller removes the file; a second call with the same name overwrites it.
std::string TempFile(const std::string& name, const std::string& content)
{
    auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// ArgKind is derived from the code, so the two cannot disagree. Name, PathStart and EndPos keep
// their defaults; tests of lengths or names must set them afterwards.
TDrawCommand Command(int cmd, double a1 = 0, double a2 = 0, double a3 = 0, double a4 = 0)
{
    TDrawCommand c;
    c.Cmd = cmd;
    c.ArgKind = ArgKindOf(cmd);
    c.Arg1 = a1;
    c.Arg2 = a2;
    c.Arg3 = a3;
    c.Arg4 = a4;
    return c;
}

}  // namespace

TEST(CommandTable, LookupIgnoresCaseIncludingUmlauts)
{
    CommandTable t;
    for (const char* w : {"GE", "Ge", "ge", "gerade", "GERADE"})
        EXPECT_EQ(t.LookupCommand(w).code, CmdGerade) << w;
    // The umlaut is folded as a Windows-1252 byte: \xC4 must find the word spelled with \xE4.
    EXPECT_EQ(t.LookupCommand("VORW\xC4RTS").code, CmdVorwaerts);
    EXPECT_EQ(t.LookupCommand("ma\xDFstabx").argKind, 1);
    EXPECT_EQ(t.LookupCommand("pr").argKind, -1);
    EXPECT_EQ(t.LookupCommand("bo").argKind, 4);
    // A procedure name means nothing to the table until SetProcedureNames; afterwards it matches
    // without regard to case and takes no arguments.
    EXPECT_EQ(t.LookupCommand("kreis").code, CmdNone);
    t.SetProcedureNames({"Kreis"});
    Lookup byName = t.LookupCommand("KREIS");
    EXPECT_EQ(byName.code, CmdCallByName);
    EXPECT_EQ(byName.argKind, 0);
}

// Unlike LookupCommand, these two leave \xC4 alone, so the all-capitals spelling finds no word and
// comes back unchanged. Text that is no command word, such as "10", is returned as it stands.
TEST(CommandTable, ShortAndLongFormLowerOnlyAsciiLetters)
{
    CommandTable t;
    EXPECT_EQ(t.ToShortForm("Vorw\xE4rts"), "vw");
    EXPECT_EQ(t.ToShortForm("VORW\xC4RTS"), "VORW\xC4RTS");  // \xC4 is not lowered here
    EXPECT_EQ(t.ToLongForm("WE"), "wiederholeEnde");
    EXPECT_EQ(t.ToLongForm("10"), "10");
}

// The flag true asks for short words, false for long ones. Only command words change: the same
// word after "*" stays, and so do double, leading and trailing blanks.
TEST(CommandTable, ConvertLineKeepsNumbersNamesCommentsAndBlankRuns)
{
    CommandTable t;
    t.SetProcedureNames({"kreis"});
    EXPECT_EQ(ConvertLine("vorw\xE4rts 10 * vorw\xE4rts bleibt", true, t), "vw 10 * vorw\xE4rts bleibt");
    EXPECT_EQ(ConvertLine("vw 10 li 90", false, t), "vorw\xE4rts 10 links 90");
    EXPECT_EQ(ConvertLine("kreis  ge 1  2 ", true, t), "kreis  ge 1  2 ");
    EXPECT_EQ(ConvertLine("  zu", false, t), "  zumursprung");
}

TEST(CommandTable, VocabularyFile)
{
    // Only the strings section: every word becomes its key.
    std::string bare = TempFile("ruma-test-bare.trt", "[strings]\r\ndefname=leer.rmp\r\n");
    CommandTable t;
    ASSERT_TRUE(t.LoadCommandWords(bare));
    // The capital G shows that the word came from the key, since the built-in long word is
    // "gerade".
    EXPECT_EQ(t.LongWord(CmdGerade), "Gerade");
    EXPECT_EQ(t.ShortWord(CmdGerade), "ge");
    EXPECT_EQ(FormatCommand(Command(CmdGerade, 1, 2), t), "Gerade 1  2");
    ASSERT_TRUE(t.LoadFileStrings(bare));
    EXPECT_EQ(t.defaultProgramName, "leer.rmp");
    // A string the file does not define gets its default, here "maschine".
    EXPECT_EQ(t.machineGroup, "maschine");

    std::string english = TempFile("ruma-test-en.trt", "[commands]\nGerade=line\nge=ln\nWiederhole=repeat\nwh=rp\n");
    ASSERT_TRUE(t.LoadCommandWords(english));
    EXPECT_EQ(t.LookupCommand("LN").code, CmdGerade);
    // Loading replaces words instead of adding to them: once "ln" is the short word, "ge" is
    // unknown. Commands the file leaves out are known by their keys, hence "zp" second in the
    // list.
    EXPECT_EQ(t.LookupCommand("ge").code, CmdNone);
    EXPECT_EQ(t.ShortWordList().substr(0, 6), "ln zp ");

    // A missing file leaves the words in force.
    EXPECT_FALSE(t.LoadCommandWords("/nonexistent/ruma-xx.trt"));
    EXPECT_EQ(t.LongWord(CmdGerade), "line");
    std::remove(bare.c_str());
    std::remove(english.c_str());
}

// Arguments are separated by two blanks and rounded to three decimals, so 1.23456 gives 1.235. A
// command without arguments still keeps the blank after its word.
TEST(CommandTable, FormatCommandPerCode)
{
    CommandTable t;
    EXPECT_EQ(FormatCommand(Command(CmdZumUrsprung), t), "zumursprung ");
    EXPECT_EQ(FormatCommand(Command(CmdZumPunkt, 10.25, -3), t), "zumpunkt 10.25  -3");
    EXPECT_EQ(FormatCommand(Command(CmdVorwaerts, 1.23456), t), "vorw\xE4rts 1.235");
    EXPECT_EQ(FormatCommand(Command(CmdBogen, 1, 2, 3, 4), t), "bogen 1  2  3  4");
    EXPECT_EQ(FormatCommand(Command(CmdWiederhole, 3), t), "wiederhole 3");
    // This command prints its Name where others print numbers.
    TDrawCommand call = Command(CmdAusfuehren);
    call.Name = "kreis";
    EXPECT_EQ(FormatCommand(call, t), "ausf\xFChren kreis");
    EXPECT_EQ(FormatCommand(Command(CmdNone), t), "");
    EXPECT_EQ(FormatCommand(Command(CmdCallByName), t), "");
}

// Without a picture, up to three decimals are kept and trailing zeros dropped. A negative value
// that rounds to zero must not show as "-0". With "0.00" both decimals are forced.
TEST(CommandTable, FormatNumberPicture)
{
    EXPECT_EQ(FormatNumber(0.0004), "0");
    EXPECT_EQ(FormatNumber(-0.0004), "0");
    EXPECT_EQ(FormatNumber(12.5), "12.5");
    EXPECT_EQ(FormatNumber(-7.0006), "-7.001");
    EXPECT_EQ(FormatNumber(1e11), "100000000000");
    EXPECT_EQ(FormatNumber(2.5, "0.00"), "2.50");
    EXPECT_EQ(FormatNumber(2.6, "0"), "3");
}

TEST(DrawCommand, OutlineOfAbsoluteElements)
{
    TDrawCommand line = Command(CmdZumPunkt, 10, 5);
    // Shape holds whole numbers at ten times the program's coordinates with Y turned over: (10, 5)
    // becomes (100, -50). PathStart keeps the unscaled start.
    line.BuildOutline({1, 1});
    EXPECT_EQ(line.Shape.Kind, 2);
    EXPECT_EQ(line.Shape.Valid, 1);
    EXPECT_EQ(line.Shape.P1, (PointI{10, -10}));
    EXPECT_EQ(line.Shape.P2, (PointI{100, -50}));
    EXPECT_EQ(line.PathStart, (PointF{1, 1}));

    // Clockwise arc over the top from (0,0) through (5,5) to (10,0).
    TDrawCommand arc = Command(CmdBogen, 10, 0, 5, 5);
    // The arguments give the end point first, then the via point. The centre (5, 0) is 5 away from
    // all three points and becomes (50, 0).
    arc.BuildOutline({0, 0});
    EXPECT_EQ(arc.Shape.Kind, 17);
    EXPECT_EQ(arc.Shape.Dir, -1);
    EXPECT_EQ(arc.Shape.CX, 50);
    EXPECT_EQ(arc.Shape.CY, 0);

    TDrawCommand loop = Command(CmdWiederhole, 3);
    loop.BuildOutline({1, 1});
    EXPECT_EQ(loop.Shape.Valid, 0);

    // CopyFrom takes over the shape but leaves the target's own name.
    TDrawCommand copy;
    copy.Name = "behalten";
    arc.Name = "anders";
    copy.CopyFrom(arc);
    EXPECT_EQ(copy.Shape.Dir, -1);
    EXPECT_EQ(copy.Name, "behalten");
}

// Programs are parsed on the window's thread and a cut's at once; every
// name must read back as written, the same text always under one number.
TEST(DrawCommand, NamesKeptAcrossThreads)
{
    // Odd i give names common to all threads, even i names of one thread. That makes 25 shared and
    // 4 * 25 separate texts, each asked for 40 times per thread that uses it.
    auto name = [](int t, int i) { return "p" + std::to_string(i % 50) + (i % 2 ? "" : "_t" + std::to_string(t)); };
    std::vector<std::vector<CommandName>> got(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread appends only to its own inner vector, and the outer one already has its
            // full size, so the test needs no lock.
            for (int i = 0; i < 2000; ++i)
                got[size_t(t)].emplace_back(name(t, i));
        });
    // All threads must have ended before their results are read.
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(std::string_view(got[size_t(t)][size_t(i)]), name(t, i)) << t << " " << i;
    CommandName none, empty("");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(std::string_view(none), "");
    EXPECT_EQ(CommandName("p3").size(), 2u);
}

TEST(DrawCommand, ElementLength)
{
    EXPECT_DOUBLE_EQ(ElementLength(Command(CmdRueckwaerts, -7)), 7);
    // Radius times angle in radians: 10 * 90 * pi / 180 = 15.708.
    EXPECT_NEAR(ElementLength(Command(CmdBogenLinks, 90, 10)), 15.7079632679, 1e-9);
    TDrawCommand to = Command(CmdZumPunkt, 3, 4);
    to.PathStart = {0, 0};
    EXPECT_DOUBLE_EQ(ElementLength(to), 5);
    TDrawCommand home = Command(CmdZumUrsprung);
    home.PathStart = {6, 8};
    EXPECT_DOUBLE_EQ(ElementLength(home), 10);
    // Relative moves count what was travelled, not their arguments as a point.
    TDrawCommand rel = Command(CmdGerade, 3, 4);
    rel.PathStart = {10, 10};
    // Travelled is (6, 4), giving sqrt(52); the arguments taken as a point would give 5.
    rel.EndPos = {16, 14};
    EXPECT_DOUBLE_EQ(ElementLength(rel), std::sqrt(36.0 + 16.0));
    // A "bogen" through three collinear points is cut as a straight line.
    TDrawCommand flat = Command(CmdBogen, 10, 0, 5, 0);
    flat.PathStart = {0, 0};
    EXPECT_DOUBLE_EQ(ElementLength(flat), 10);
    EXPECT_DOUBLE_EQ(ElementLength(Command(CmdLinks, 90)), 0);
}

// A vocabulary that would drop a command or turn one into another is
// refused as a whole, naming the word and its line; the words in force stay.
TEST(CommandTable, VocabularyFileWithUnfitWordsIsRefused)
{
    // The line counts from 1 and includes the section header. The word is reported as written in
    // the file, or as the key when the value is empty. Duplicates are found without regard to case
    // and also against words the file does not set: "re" already belongs to another command. In
    // the third case "LN" and "ln" may coexist because both name one command; only "Ln" for "zp"
    // clashes.
    struct Case {
        const char* text;
        ruma::TextId message;
        const char* word;
        int line;
    } cases[] = {
        {"[commands]\r\nGerade=line\r\nzp=\r\n", ruma::TextId::VocabularyEmptyWord, "zp", 3},
        {"[commands]\r\nLinks=re\r\n", ruma::TextId::VocabularyDuplicateWord, "re", 2},
        {"[commands]\r\nge=LN\r\nGerade=ln\r\nzp=Ln\r\n", ruma::TextId::VocabularyDuplicateWord, "Ln", 4},
        {"[commands]\r\nvw=vor wärts\r\n", ruma::TextId::VocabularyBadCharacter, "vor wärts", 2},
        {"[commands]\r\n\r\nvw=v*\r\n", ruma::TextId::VocabularyBadCharacter, "v*", 3},
        {"[commands]\r\nGerade=geradeausgeradeausgeradeausgeradeausgeradeaus\r\n", ruma::TextId::VocabularyLongWord,
         "geradeausgeradeausgeradeausgeradeausgeradeaus", 2},
    };
    for (const Case& c : cases) {
        const std::string file = TempFile("ruma-test-unfit.trt", c.text);
        CommandTable t;
        const VocabularyLoad r = t.LoadCommandWords(file);
        EXPECT_EQ(r.status, VocabularyLoad::BadWord) << c.text;
        EXPECT_EQ(r.message, c.message) << c.text;
        EXPECT_EQ(r.word, c.word) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        // In the first case "Gerade=line" precedes the bad line and still must not take effect.
        EXPECT_EQ(t.LongWord(CmdGerade), "gerade") << c.text;
        EXPECT_EQ(t.LookupCommand("re").code, CmdRechts) << c.text;
        std::remove(file.c_str());
    }
    // The same word for the long and the short form of one command is no clash.
    const std::string same = TempFile("ruma-test-same.trt", "[commands]\r\nanhalten=stop\r\nah=stop\r\n");
    CommandTable t;
    EXPECT_TRUE(t.LoadCommandWords(same));
    EXPECT_EQ(t.LookupCommand("STOP").code, CmdAnhalten);
    std::remove(same.c_str());

    // Too large to be a vocabulary: unreadable, not missing.
    const std::string huge = TempFile("ruma-test-huge.trt", "[commands]\r\n" + std::string(kMaxVocabularyBytes, ';'));
    const VocabularyLoad r = t.LoadCommandWords(huge);
    EXPECT_EQ(r.status, VocabularyLoad::Unreadable);
    EXPECT_EQ(r.message, ruma::TextId::VocabularyUnreadable);
    // "stop" comes from the load before; the refused file must not have reset it.
    EXPECT_EQ(t.LookupCommand("stop").code, CmdAnhalten);
    std::remove(huge.c_str());
    EXPECT_EQ(t.LoadCommandWords("/nonexistent/ruma-xx.trt").status, VocabularyLoad::Missing);
}
