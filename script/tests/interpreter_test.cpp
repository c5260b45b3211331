#include "script/interpreter.h"
#include "script/parser.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ruma::script;

namespace {

TProg Program(const std::vector<std::string>& lines, const CommandTable& table = Vocabulary())
{
    TProg p(table);
    for (const auto& l : lines)
        p.AddLine(l);
    return p;
}

struct Pose {
    PointF end;
    double heading;
};

// Runs the lines and returns where the turtle stood after each element.
std::vector<Pose> RunLines(const std::vector<std::string>& lines, Interpreter& interp)
{
    TProg prog = Program(lines);
    std::vector<Pose> poses;
    RunError e = interp.RunSilently(prog, [&](const TDrawCommand&) {
        poses.push_back({interp.Turtle().Position, interp.Turtle().Heading});
    });
    EXPECT_FALSE(e) << "run stopped with text " << e.message;
    return poses;
}

std::vector<Pose> RunLines(const std::vector<std::string>& lines)
{
    Interpreter interp;
    return RunLines(lines, interp);
}

void ExpectPose(const Pose& p, double x, double y, double heading)
{
    EXPECT_NEAR(p.end.X, x, 1e-9);
    EXPECT_NEAR(p.end.Y, y, 1e-9);
    EXPECT_NEAR(p.heading, heading, 1e-9);
}

// Records what a run shows, as the drawing window would receive it.
struct Recorder : TurtleObserver {
    std::vector<std::string> events;
    void MoveDrawn(const TDrawCommand& c, PointF, PointF to) override
    {
        events.push_back("move " + std::to_string(c.Cmd) + " " + FormatNumber(to.X) + "," + FormatNumber(to.Y));
    }
    void ArcDrawn(const TDrawCommand&, PointF centre, double radius, PointF, PointF to, int dir) override
    {
        events.push_back("arc c=" + FormatNumber(centre.X) + "," + FormatNumber(centre.Y) +
                         " r=" + FormatNumber(radius) + " to=" + FormatNumber(to.X) + "," + FormatNumber(to.Y) +
                         " dir=" + std::to_string(dir));
    }
    void PointMarked(PointF) override { ++marks; }
    void CoordinatesChanged(PointF, double) override { ++updates; }
    int marks = 0;
    int updates = 0;
};

// Runs that would never end, or would fill the memory, are refused with a
// line of the program; each of these ran for minutes or took gigabytes.
TEST(Interpreter, RunawayProgramsAreRefusedWithALine)
{
    {
        // An empty loop body makes no command: its passes count all the same.
        Interpreter interp;
        TProg prog = Program({"zp 10 0", "wh 2000000000", "we", "zp 0 0"});
        prog.MaxCommands = 100000;
        RunError e = interp.RunSilently(prog);
        EXPECT_EQ(e.message, ruma::TextId::TooManyCommands);
        EXPECT_EQ(e.line, 1) << "the loop's line";
    }
    {
        // A count below 1 leaves the loop state negative; past the last
        // line the run is over instead of fetching empty commands for ever.
        Interpreter interp;
        TProg prog = Program({"wh -5", "ge 1 1"});
        EXPECT_FALSE(interp.RunSilently(prog));
        EXPECT_LE(interp.Elements().size(), 3u);
    }
    {
        // Nested loops that expand to a billion moves stop at the element
        // limit, long before the command limit and the memory it would take.
        std::vector<std::string> lines;
        for (int i = 0; i < 30; ++i)
            lines.push_back("wh 2");
        lines.push_back("ge 1 0");
        for (int i = 0; i < 30; ++i)
            lines.push_back("we");
        Interpreter interp;
        TProg prog = Program(lines);
        EXPECT_EQ(prog.MaxElements, kMaxElements);
        EXPECT_LE(kMaxElements * static_cast<long long>(sizeof(TDrawCommand)), 256 << 20);
        prog.MaxElements = 20000;
        RunError e = interp.RunSilently(prog);
        EXPECT_EQ(e.message, ruma::TextId::TooManyElements);
        EXPECT_GE(e.line, 0);
        EXPECT_LE(e.line, 30);
        EXPECT_LE(interp.Elements().size(), 20000u);
        TProg again = Program(lines);
        again.MaxElements = 20000;
        EXPECT_EQ(interp.MergeRun(again).message, ruma::TextId::TooManyElements) << "a rewrite writes no more lines";
    }
}

// Procedures that call each other inside loops multiply into a billion
// elements: the run is refused before it builds any (no memory taken for
// them, nothing handed to the caller that prints them), and so is a rewrite.
TEST(Interpreter, ARunTooLargeIsRefusedBeforeItBuildsAnything)
{
    CommandTable table;
    PreparedProgram p = PrepareProgram({"go eins", "pr eins", "wh 999", "go zwei", "we", "pe", "pr zwei", "wh 999",
                                        "go drei", "we", "pe", "pr drei", "wh 999", "vw 1", "we", "pe"},
                                       table);
    ASSERT_TRUE(p.ok());
    TProg prog = Program(p.lines, table);
    prog.MaxElements = 50000;
    Interpreter interp(DefaultView(), table);
    long long shown = 0;
    const RunError e = interp.RunSilently(prog, [&](const TDrawCommand&) { ++shown; });
    EXPECT_EQ(e.message, ruma::TextId::TooManyElements);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(interp.Elements().capacity(), 0u) << "no room was taken for the elements";
    TProg again = Program(p.lines, table);
    again.MaxElements = 50000;
    EXPECT_EQ(interp.MergeRun(again).message, ruma::TextId::TooManyElements);
    EXPECT_EQ(again.Count(), static_cast<int>(p.lines.size())) << "nothing was written";
}

TEST(Interpreter, ACopiedProgramKeepsItsGuards)
{
    TProg prog = Program({"wh 999", "wh 999", "vw 1", "we", "we"});
    prog.MaxCommands = 1000;
    prog.MaxDepth = 5;
    TProg copy;
    copy.Assign(prog);
    EXPECT_EQ(copy.MaxCommands, 1000);
    EXPECT_EQ(copy.MaxDepth, 5);
    Interpreter interp;
    EXPECT_EQ(interp.RunSilently(copy).message, ruma::TextId::TooManyCommands);
    EXPECT_EQ(interp.MergeRun(prog).message, ruma::TextId::TooManyCommands) << "a rewrite keeps them too";
}

TEST(Interpreter, NumbersThatOverflowAreNeverWrittenOrRun)
{
    struct Case {
        std::vector<std::string> lines;
        int line;
    } cases[] = {
        {{"mx 1e308", "ge 10 10"}, 1},
        {{"vw 1e308", "vw 1e308"}, 1},
        {{"zp 1 1", "ge 1.7e308 0", "ge 1.7e308 0"}, 2},
    };
    for (const Case& c : cases) {
        Interpreter interp;
        TProg run = Program(c.lines);
        RunError e = interp.RunSilently(run);
        EXPECT_EQ(e.message, ruma::TextId::NotFinite) << c.lines[0];
        EXPECT_EQ(e.line, c.line) << c.lines[0];
        TProg absolute = Program(c.lines);
        e = interp.ToAbsolute(absolute);
        EXPECT_EQ(e.message, ruma::TextId::NotFinite) << c.lines[0];
        for (const std::string& l : absolute.Lines)
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
    }
}

TEST(Interpreter, RewritesFlattenNestedLoopsWithoutTheirWords)
{
    // The check refuses nested loops; the interpreter follows them in a
    // program run as it stands.
    std::vector<std::string> lines = {"wh 1", "wh 1", "ge 1 1", "we", "we"};
    EXPECT_EQ(PrepareProgram(lines).check.message, ruma::TextId::NestedLoop);
    TProg prog = Program(lines);
    Interpreter interp;
    ASSERT_FALSE(interp.ToAbsolute(prog));
    std::vector<std::string> commands;
    for (const std::string& l : prog.Lines)
        if (!l.empty())
            commands.push_back(l);
    EXPECT_EQ(commands, (std::vector<std::string>{"zumpunkt 1  1"}));
}

TEST(Interpreter, ErrorsOfAnExpandedProgramNameTheLineOfTheFile)
{
    std::vector<std::string> lines = {"* Kopf", "wh 40", "vw 1", "li 9", "we", "zp 0 0", "mx 1e308", "ge 10 10"};
    PreparedProgram p = PrepareProgram(lines);
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.origins.size(), p.lines.size());
    TProg prog = Program(p.lines);
    prog.Origins = p.origins;
    Interpreter interp;
    EXPECT_EQ(interp.RunSilently(prog).line, 7);
    TProg rewrite = Program(p.lines);
    rewrite.Origins = p.origins;
    RunError e = interp.ToAbsolute(rewrite);
    EXPECT_EQ(e.message, ruma::TextId::NotFinite);
    EXPECT_EQ(e.line, 7);
    for (size_t i = 0; i < p.lines.size(); ++i) {
        if (p.lines[i] == "vw 1") {
            EXPECT_EQ(p.origins[i], 2) << i;
        }
    }
}

TEST(Interpreter, ALongLineKeepsItsCommentWithTheFirstCommand)
{
    TProg prog = Program({"vw 1 li 90 vw 2 * Ecke", "* nur Kommentar", "vw 3"});
    prog.Reset();
    std::vector<std::string> comments;
    while (!prog.AtEnd()) {
        TDrawCommand c = prog.NextCommand();
        comments.push_back(std::to_string(c.Cmd) + ":" + prog.LastComment);
    }
    EXPECT_EQ(comments, (std::vector<std::string>{"3:* Ecke", "6:", "3:", "0:* nur Kommentar", "3:", "0:"}));
}

}  // namespace

TEST(Interpreter, RectangleOfAbsoluteMovesSetsEachHeading)
{
    auto poses = RunLines({"ZumPunkt 10 10", "ZumPunkt 30 10", "ZumPunkt 30 20", "ZumPunkt 10 20", "ZumPunkt 0 0"});
    ASSERT_EQ(poses.size(), 6u);  // the last fetch past the end yields an empty element
    ExpectPose(poses[0], 10, 10, 45);
    ExpectPose(poses[1], 30, 10, 0);
    ExpectPose(poses[2], 30, 20, 90);
    ExpectPose(poses[3], 10, 20, 180);
    ExpectPose(poses[4], 0, 0, 180 + std::atan(2.0) * 180 / M_PI);
}

TEST(Interpreter, TurtleMoves)
{
    // Moves of length 0 point the turtle at 180.
    ExpectPose(RunLines({"ge 0 0"})[0], 0, 0, 180);
    ExpectPose(RunLines({"vw 0"})[0], 0, 0, 180);
    // Scale applies to relative moves only.
    auto scaled = RunLines({"mx 2", "ge 10 0", "zp 10 0", "zu"});
    ExpectPose(scaled[1], 20, 0, 0);
    ExpectPose(scaled[2], 10, 0, 180);
    ExpectPose(scaled[3], 0, 0, 180);
    // Backwards keeps the heading; left 370 is left 10.
    ExpectPose(RunLines({"rw 10"})[0], -10, 0, 0);
    ExpectPose(RunLines({"li 370"})[0], 0, 0, 10);
    ExpectPose(RunLines({"wi 90", "vw 5", "re 90", "vw 5"})[3], 5, 5, 0);
}

TEST(Interpreter, TurtleArcs)
{
    ExpectPose(RunLines({"bl 90 10"})[0], 10, 10, 90);
    ExpectPose(RunLines({"bl 360 10"})[0], 0, 0, 0);
    ExpectPose(RunLines({"br 90 10"})[0], 10, -10, 270);
    Interpreter interp;
    RunLines({"my 2", "bl 180 10"}, interp);
    EXPECT_NEAR(interp.Turtle().Position.Y, 40, 1e-9);
    EXPECT_NEAR(interp.Turtle().ArcMiddle.X, 10, 1e-9);
    EXPECT_NEAR(interp.Turtle().ArcMiddle.Y, 20, 1e-9);
}

TEST(Interpreter, HeadingsStayInRange)
{
    // A heading outside [0, 360) would send "vorwärts" the wrong way.
    ExpectPose(RunLines({"wi -90", "vw 10"})[1], 0, -10, 270);
    ExpectPose(RunLines({"wi 450", "vw 10"})[1], 0, 10, 90);
    ExpectPose(RunLines({"li 800"})[0], 0, 0, 80);
    EXPECT_NEAR(RunLines({"wi 300", "bl 450 10"})[1].heading, 30, 1e-9);
}

TEST(Interpreter, ReferencePointSurvivesRuns)
{
    Interpreter interp;
    RunLines({"zp 5 7", "nb"}, interp);
    auto poses = RunLines({"zp 1 1", "zb"}, interp);
    ExpectPose(poses[1], 5, 7, 45);  // heading unchanged by "zumbezugspunkt"
}

TEST(Interpreter, BogenEndsWithTheTangentHeading)
{
    // Counter-clockwise half circle from (10,0) through (0,10) to (-10,0).
    auto poses = RunLines({"zp 10 0", "bo -10 0 0 10"});
    ExpectPose(poses[1], -10, 0, 270);
}

TEST(Interpreter, LoopsAndCallsFollowTheStack)
{
    // Commands after "wiederhole" on its line run once, before the body.
    // Elements: wh, vw 5, li 90, li 90, and the empty fetch at the end.
    auto poses = RunLines({"wh 2 vw 5", "li 90", "we"});
    ASSERT_EQ(poses.size(), 5u);
    EXPECT_NEAR(poses[1].end.X, 5, 1e-12);
    EXPECT_DOUBLE_EQ(poses.back().heading, 180);

    Interpreter interp;
    TProg prog = Program({"go quadrat", "vw 1", "pr quadrat", "wh 4", "vw 10", "li 90", "we", "pe"});
    EXPECT_EQ(prog.MainEnd, 2);
    ASSERT_FALSE(interp.RunSilently(prog));
    int moves = 0;
    for (const auto& c : interp.Elements())
        moves += c.Cmd == CmdVorwaerts;
    EXPECT_EQ(moves, 5);
    EXPECT_NEAR(interp.Turtle().Position.X, 1, 1e-9);
    EXPECT_NEAR(interp.Turtle().Position.Y, 0, 1e-9);
}

TEST(Interpreter, CallByBareName)
{
    CommandTable table;
    table.SetProcedureNames({"ecke"});
    TProg prog = Program({"ecke ecke", "pr ecke", "vw 3", "pe"}, table);
    Interpreter interp(DefaultView(), table);
    ASSERT_FALSE(interp.RunSilently(prog));
    EXPECT_NEAR(interp.Turtle().Position.X, 6, 1e-12);
    ASSERT_FALSE(interp.Elements().empty());
    EXPECT_EQ(interp.Elements()[0].Cmd, CmdCallByName);
    EXPECT_EQ(interp.Elements()[0].Name, "ecke");
}

TEST(Interpreter, RunsThatWouldNeverEndStopWithALineNumber)
{
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        ruma::TextId message;
        int line;
    } cases[] = {
        {"procedure without end word", {"go p", "pr p", "vw 1"}, ruma::TextId::ProcedureWithoutEnd, 1},
        {"endless self-call", {"go p", "pr p", "vw 1", "go p", "pe"}, ruma::TextId::NestingTooDeep, 3},
        {"loop without end word", {"vw 1", "wh 3", "vw 1"}, ruma::TextId::RepeatWithoutEnd, 1},
        {"nesting beyond the limit", std::vector<std::string>(20000, "wh 2"), ruma::TextId::NestingTooDeep, 10000},
    };
    for (auto& c : cases) {
        Interpreter interp;
        TProg prog = Program(c.lines);
        RunError e = interp.RunSilently(prog);
        EXPECT_EQ(e.message, c.message) << c.label;
        EXPECT_EQ(e.line, c.line) << c.label;
    }
    Interpreter interp;
    TProg prog = Program({"go p", "go p", "pr p", "wh 999", "vw 1", "we", "pe"});
    prog.MaxCommands = 1000;
    EXPECT_EQ(interp.RunSilently(prog).message, ruma::TextId::TooManyCommands);
    EXPECT_LE(interp.Elements().size(), 1000u);
}

TEST(Interpreter, StepProgramStopsAfterEachMovingCommand)
{
    Interpreter interp;
    Recorder rec;
    interp.SetObserver(&rec);
    TProg prog = Program({"mx 1", "nb", "wi 30", "vw 10", "bl 90 10"});
    prog.Reset();
    interp.ResetTurtle();
    std::string text;
    EXPECT_TRUE(interp.StepProgram(prog, &text));
    EXPECT_EQ(text, "winkel 30");
    EXPECT_EQ(prog.CurLine, 2);
    EXPECT_TRUE(interp.StepProgram(prog, &text));
    EXPECT_EQ(text, "vorw\xE4rts 10");
    EXPECT_TRUE(interp.StepProgram(prog, &text));
    EXPECT_EQ(text, "bogenlinks 90  10");
    EXPECT_FALSE(interp.StepProgram(prog, &text));  // only the empty fetch was left
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[0], "move 3 8.66,5");
    EXPECT_EQ(rec.events[1], "arc c=3.66,13.66 r=10 to=12.321,18.66 dir=1");
    EXPECT_EQ(rec.marks, 3);    // line end, arc middle, arc end
    EXPECT_EQ(rec.updates, 6);  // one per executed command, the empty last one too
}

TEST(Interpreter, SilentRunDrawsNothing)
{
    Interpreter interp;
    Recorder rec;
    interp.SetObserver(&rec);
    RunLines({"vw 10", "bl 90 5"}, interp);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(rec.updates, 0);
}

TEST(Interpreter, MergeRunCombinesLikeCommandsAndKeepsComments)
{
    Interpreter interp;
    TProg prog =
        Program({"* Anfang", "vw 10 * zehn", "vw 5", "li 30", "li 40", "wi 10", "wi 20", "ge 1 1", "ge 1 1", "", "ah"});
    ASSERT_FALSE(interp.MergeRun(prog));
    // The empty first fetch (a comment line) writes an empty line; the
    // comment of a merged command lands before the merged command.
    EXPECT_EQ(prog.Lines, (std::vector<std::string>{"* Anfang", "", "* zehn", "vorw\xE4rts 15", "links 70", "winkel 20",
                                                    "gerade 1  1", "gerade 1  1", "anhalten "}));
}

TEST(Interpreter, MergeRunFlattensCalls)
{
    Interpreter interp;
    TProg prog = Program({"go p", "go p", "pr p", "vw 2", "pe"});
    ASSERT_FALSE(interp.MergeRun(prog));
    EXPECT_EQ(prog.Lines, (std::vector<std::string>{"vorw\xE4rts 4"}));
}

TEST(Interpreter, ToAbsoluteKeepsOnlyPointsAndArcs)
{
    Interpreter interp;
    TProg prog = Program({"vw 10", "li 90", "vw 10 * hoch", "bl 90 10", "ah", "zu"});
    ASSERT_FALSE(interp.ToAbsolute(prog));
    EXPECT_EQ(prog.Lines, (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  10", "* hoch",
                                                    "bogen 0  20  7.071  17.071", "zumpunkt 0  0"}));
    ASSERT_EQ(interp.Elements().size(), 4u);
    EXPECT_EQ(interp.Elements()[2].Cmd, CmdBogen);
    EXPECT_EQ(interp.Elements()[2].Shape.Kind, 17);
    EXPECT_EQ(interp.Elements()[2].PathStart, (PointF{10, 10}));

    // Running the absolute program reaches the same points.
    auto poses = RunLines(prog.Lines);
    ExpectPose(poses[3], 0, 20, 180);
}

TEST(Interpreter, ExtentsAndLength)
{
    Interpreter interp;
    TProg prog = Program({"zp 10 0", "bo 30 0 20 10", "zp 0 5", "ge 3 4"});
    ASSERT_FALSE(interp.RunSilently(prog));
    Extents e = interp.ComputeExtents();
    EXPECT_DOUBLE_EQ(e.MaxX, 30);
    EXPECT_DOUBLE_EQ(e.MaxY, 10);  // the via point of the arc
    EXPECT_NEAR(interp.TotalLength(), 10 + M_PI * 10 + std::hypot(30, 5) + 5, 1e-9);
}

// A whole circle ends where it starts, so no single arc through three points
// describes it: the absolute form holds it as two half circles, and the
// length and extents count the whole turn.
TEST(Interpreter, WholeCirclesStayWholeCircles)
{
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> absolute;
        double maxX, maxY, length;
        const char* why;
    };
    const double turn = 2 * M_PI * 50;
    const Case cases[] = {
        {{"zp 150 50", "wi 0", "bl 360 50", "zu"},
         {"zumpunkt 150  50", "bogen 150  150  200  100", "bogen 150  50  100  100", "zumpunkt 0  0"},
         200,
         150,
         2 * std::hypot(150, 50) + turn,
         "a turtle circle to the left"},
        {{"zp 150 50", "wi 0", "br 720 50", "zu"},
         {"zumpunkt 150  50", "bogen 150  -50  200  0", "bogen 150  50  100  0", "zumpunkt 0  0"},
         200,
         50,
         2 * std::hypot(150, 50) + turn,
         "720 degrees to the right: one circle below"},
        {{"zp 150 50", "bogen 150 50 150 150", "zu"},
         {"zumpunkt 150  50", "bogen 150  150  200  100", "bogen 150  50  100  100", "zumpunkt 0  0"},
         200,
         150,
         2 * std::hypot(150, 50) + turn,
         "an absolute arc back to its start"},
        {{"zp 150 50", "wi 180", "bogen 150 50 150 150", "zu"},
         {"zumpunkt 150  50", "bogen 150  150  100  100", "bogen 150  50  200  100", "zumpunkt 0  0"},
         200,
         150,
         2 * std::hypot(150, 50) + turn,
         "turning the way the heading goes on"},
    };
    for (const Case& c : cases) {
        Interpreter interp;
        TProg prog = Program(c.lines);
        ASSERT_FALSE(interp.RunSilently(prog)) << c.why;
        const Extents e = interp.ComputeExtents();
        EXPECT_NEAR(e.MaxX, c.maxX, 1e-9) << c.why;
        EXPECT_NEAR(e.MaxY, c.maxY, 1e-9) << c.why;
        EXPECT_NEAR(interp.TotalLength(), c.length, 1e-6) << c.why;

        TProg absolute = Program(c.lines);
        ASSERT_FALSE(interp.ToAbsolute(absolute)) << c.why;
        EXPECT_EQ(absolute.Lines, c.absolute) << c.why;
        TProg again = Program(absolute.Lines);
        ASSERT_FALSE(interp.RunSilently(again)) << c.why;
        const Extents a = interp.ComputeExtents();
        EXPECT_NEAR(a.MaxX, c.maxX, 1e-9) << c.why;
        EXPECT_NEAR(a.MaxY, c.maxY, 1e-9) << c.why;
        EXPECT_NEAR(interp.TotalLength(), c.length, 1e-6) << c.why;
    }
}

// An arc's bulge counts, not only its ends.
TEST(Interpreter, ExtentsHoldTheBulgeOfArcs)
{
    Interpreter interp;
    TProg prog = Program({"zp 10 0", "wi 90", "br 180 20"});  // round (30, 0) over its top
    ASSERT_FALSE(interp.RunSilently(prog));
    const Extents e = interp.ComputeExtents();
    EXPECT_NEAR(e.MaxX, 50, 1e-9);
    EXPECT_NEAR(e.MaxY, 20, 1e-9);
}

// Right after a run the extents are read from the elements' end points;
// they must be what running the list once more gives, also when the run
// moved the reference point that the list starts from again.
TEST(Interpreter, ExtentsAfterARunAreThoseOfRunningTheListAgain)
{
    const std::vector<std::vector<std::string>> programs = {
        {"zp 10 5", "bl 90 20", "vw 30 re 45", "bo 50 5 40 12", "ge -3 70"},
        {"mx 2", "wh 3", "vw 7 li 40", "we", "zb", "rw 5", "zu"},
        {"zb", "ge 50 0", "zp 200 0", "nb", "zp 0 0"},
    };
    for (const auto& lines : programs) {
        Interpreter interp;
        TProg prog = Program(lines);
        ASSERT_FALSE(interp.RunSilently(prog));
        const Extents fromRun = interp.ComputeExtents();
        const TurtleState after = interp.Turtle();
        interp.Elements();  // handed out for changing: the list is run again
        const Extents again = interp.ComputeExtents();
        EXPECT_EQ(fromRun.MaxX, again.MaxX) << lines[0];
        EXPECT_EQ(fromRun.MaxY, again.MaxY) << lines[0];
        EXPECT_EQ(after.Position, interp.Turtle().Position) << lines[0];
    }
    // Run again from where the run moved the reference point, the relative
    // move after "zb" goes 250 mm out.
    Interpreter interp;
    TProg prog = Program(programs[2]);
    ASSERT_FALSE(interp.RunSilently(prog));
    EXPECT_EQ(interp.ComputeExtents().MaxX, 250);
}

TEST(Prog, AddLineRegistersDefinitions)
{
    TProg p;
    p.AddLine("vw 1");
    p.AddLine("  prozedur Kreis");
    p.AddLine("prozedurx foo");
    p.AddLine("pr  zwei");
    EXPECT_EQ(p.Procedures, (std::vector<std::string>{"kreis 1", "zwei 3"}));
    EXPECT_EQ(p.MainEnd, 1);
    EXPECT_EQ(p.FindProcedure("KREIS"), 1);
    EXPECT_EQ(p.FindProcedure("krei"), -1);
    p.InsertLine(0, "li 1");
    EXPECT_EQ(p.MainEnd, 5);
    TProg q;
    q.Assign(p);
    EXPECT_TRUE(q.Procedures.empty());
    EXPECT_EQ(q.MainEnd, 5);
}
