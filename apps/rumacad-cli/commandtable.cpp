/*
 * Holds the rows that describe the commands and their options, finds rows by name and writes the
 * usage text from those same rows. A command's name leads through FindCommand to its row, which
 * carries the handler, the limits for positional arguments and the options that FindOption
 * searches. UsageText walks the rows in table order, builds each command's line from its options
 * and lets AddRow set the help beside or below it. The tables are constant and the lookups return
 * pointers into them, so callers neither free nor change what they get. ParseOptionNumber needs no
 * table; it turns an option's text into a number.
 */
#include "commandtable.h"

#include "common/stringhelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ruma::cli {

namespace {

using enum OptionShown;

// Ends in a single line break, because UsageText adds the blank line before the command list
// itself. The text is printed as it stands, so its lines are wrapped by hand.
constexpr const char* kHead =
    "Usage: rumacad-cli [--home DIR] [--lang CODE] COMMAND [ARGUMENTS] [OPTIONS]\n"
    "\n"
    "RumaScript programs without windows. FILE is read as Windows-1252 text;\n"
    "output is UTF-8.\n";

// The limits and exit codes quoted here are plain text, not taken from constants. Whoever changes
// them in the code has to change them here as well.
constexpr const char* kNotes =
    "Arc outlines are computed in a fixed view of 10 pixels per millimetre with\n"
    "the origin at the bottom-left, as no drawing window is present.\n"
    "\n"
    "Every command prints its errors on standard error; a program that check\n"
    "refuses is refused by every command with the same LINE:COL:LEN: MESSAGE.\n"
    "Errors of a run name the line of FILE. A program file is read as RumaCAD\n"
    "opens it: a regular file of at most 32 MB and 1,000,000 lines, Windows-1252\n"
    "or UTF-8 text (so what this program prints reads back unchanged).\n"
    "\n"
    "Exit status: 0 success, 1 the program is refused (controller: the controller\n"
    "failed or the cut did not complete), 2 usage or file errors.\n";

// Options that several commands share; the general options of the usage
// text tell of them once.
const OptionRow kRaw{"--raw", nullptr, InText,
                     "print program lines as Windows-1252 bytes (open,\nimport-lintra, translate, shift)", false};
// Stands in two tables: the controller's row, where Synopsis and the required flag put "--device
// DEV" without brackets into the command's line, and the general options, where the help is
// printed.
const OptionRow kDevice{"--device", "DEV", Synopsis, "the controller's serial device (controller only)", true};
// Shared by run and cut. It carries no help of its own because each of the two explains it in its
// command text, where the meaning can be told for that command.
const OptionRow kAsIs{"--as-is", nullptr, InText, nullptr, false};

// Read by the command line itself, before any command.
const std::vector<OptionRow> kGeneralOptions = {
    {"--home", "DIR", InText,
     "program folder (settings, vocabulary, translation store);\ndefault $RUMACAD_HOME or the bundled data", false},
    {"--lang", "CODE", InText, "language of the command words (default: the language\nof the settings file, else de)",
     false},
    kRaw,
    kDevice,
    {"--help, --version", nullptr, InText, nullptr, false},
};

// Commands start at column 2 and their help at column 20, counted from 0. A synopsis of up to 18
// characters therefore shares its line with the help, and a longer one pushes the help onto the
// next line.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kHelpColumn = 20;
// Listed options are set deeper than the commands. The longest one, "--settings INI" with 14
// characters, ends at column 20 and so leaves exactly the two blanks wanted before column 22.
constexpr std::size_t kListedIndent = 6;
constexpr std::size_t kListedColumn = 22;

// Rows are filled by position, so the values must follow the field order of CommandRow; two
// swapped numbers or two swapped texts would still compile. The lead and tail are "" when there is
// nothing to show, never nullptr, because SynopsisOf reads their first character. An option's
// value, in contrast, is nullptr for a flag. The two numbers are the least and the most positional
// arguments: controller takes 1 to 2, since "ping" stands alone while "send FILE" has two. The
// order of the rows is the order of the usage text.
const std::vector<CommandRow> kCommands = {
    {"check",
     "FILE",
     "",
     "check the program; on the first error print\n"
     "LINE:COL:LEN: MESSAGE on standard error and exit 1",
     {},
     1,
     1,
     "a program file",
     RunCheckCommand,
     false},
    {"expand",
     "FILE",
     "",
     "print the program with its repeat loops expanded",
     {},
     1,
     1,
     "a program file",
     RunExpandCommand,
     false},
    {"run",
     "FILE",
     "",
     "run the program; one JSON object per path element\n"
     "(--as-is: no check or expansion, the lines as they stand)",
     {kAsIs},
     1,
     1,
     "a program file",
     RunRunCommand,
     false},
    {"absolute",
     "FILE",
     "",
     "print the program rewritten into absolute commands",
     {},
     1,
     1,
     "a program file",
     RunAbsoluteCommand,
     false},
    {"merge",
     "FILE",
     "",
     "print the program with like commands merged",
     {},
     1,
     1,
     "a program file",
     RunMergeCommand,
     false},
    {"long", "FILE", "", "print every line with long command words", {}, 1, 1, "a program file", RunLongCommand, false},
    {"short",
     "FILE",
     "",
     "print every line with short command words",
     {},
     1,
     1,
     "a program file",
     RunShortCommand,
     false},
    {"length",
     "FILE",
     "",
     "print the path length and extents as JSON",
     {},
     1,
     1,
     "a program file",
     RunLengthCommand,
     false},
    {"settings",
     "",
     "",
     "read the settings file as RumaCAD does and print every\n"
     "setting as Name=value (--file INI: another file;\n"
     "--arg PARAM: RumaCAD's first command-line parameter)",
     {{"--file", "INI", InText, nullptr, false}, {"--arg", "PARAM", InText, nullptr, false}},
     0,
     0,
     "",
     RunSettingsCommand,
     false},
    {"open",
     "FILE",
     "",
     "load a program as the editor does (conversion, header\n"
     "lines, translation into the current language) and print it",
     {kRaw},
     1,
     1,
     "a program file",
     RunOpenCommand,
     false},
    {"save",
     "IN OUT",
     "",
     "open IN and save it as OUT with header lines (the\n"
     "picture file itself is not copied)",
     {{"--user", "NAME", Synopsis, nullptr, true},
      {"--group", "GROUP", Synopsis, nullptr, true},
      {"--picture", "FILE", Synopsis, nullptr, false}},
     2,
     2,
     "an input and an output file",
     RunSaveCommand,
     false},
    {"import-lintra",
     "FILE",
     "",
     "print the program made from a Lintra text export",
     {kRaw},
     1,
     1,
     "a program file",
     RunImportLintraCommand,
     false},
    {"translate",
     "FILE",
     "",
     "print the program with its command words translated",
     {{"--from", "CODE", Synopsis, nullptr, true}, {"--to", "CODE", Synopsis, nullptr, true}, kRaw},
     1,
     1,
     "a program file",
     RunTranslateCommand,
     false},
    {"shift",
     "FILE DX DY",
     "",
     "print the program with its points moved by DX, DY mm",
     {kRaw},
     3,
     3,
     "a program file, DX and DY",
     RunShiftCommand,
     false},
    {"lettering",
     "TEXT",
     "",
     "print the lettering's outline as a program in absolute\n"
     "commands, one wire path from the origin and back\n"
     "(height of a capital letter in mm, 30 by default;\n"
     "--bar joins the letters by a bar along the baseline)",
     {{"--font", "F", Synopsis, nullptr, false},
      {"--height", "MM", Synopsis, nullptr, false},
      {"--bold", nullptr, Synopsis, nullptr, false},
      {"--bar", nullptr, Synopsis, nullptr, false},
      // The outline's flattening in mm, for tests of the contour.
      {"--tolerance", "MM", Hidden, nullptr, false}},
     1,
     1,
     "a text",
     RunLetteringCommand,
     true},
    {"import",
     "FILE",
     "",
     "print a DXF or SVG drawing as one cuttable program in\n"
     "absolute commands (curves fitted within MM, 0.02 by\n"
     "default; ends closer than the gap, 0.01, joined; the\n"
     "shape's lower left at 10, 10 unless kept) and a summary\n"
     "on standard error; --layer may repeat",
     {{"--tolerance", "MM", Synopsis, nullptr, false},
      {"--gap", "MM", Synopsis, nullptr, false},
      {"--scale", "F", Synopsis, nullptr, false},
      {"--layer", "NAME", Synopsis, nullptr, false},
      {"--keep-position", nullptr, Synopsis, nullptr, false}},
     1,
     1,
     "a DXF or SVG file",
     RunImportCommand,
     false},
    {"gcode",
     "FILE",
     "",
     "print the program as G-code for a GRBL 1.1 / grblHAL\n"
     "controller, prepared as a cut prepares it: axes, heat\n"
     "and arcs of the settings, the feed of the cut speed in\n"
     "mm/min, unless the options say otherwise (two towers\n"
     "always get arcs as chords)",
     {{"--axes", "XY|XYZA|XYUV", Synopsis, nullptr, false},
      {"--feed", "MM/MIN", Synopsis, nullptr, false},
      {"--heat", "S", Synopsis, nullptr, false},
      {"--no-arcs", nullptr, Synopsis, nullptr, false}},
     1,
     1,
     "a program file",
     RunGcodeCommand,
     false},
    {"kerf",
     "FILE",
     "",
     "print the program as the cut takes it, with the wire\n"
     "half a kerf beside every closed contour on the waste\n"
     "side (outer: outside outer contours, inside holes;\n"
     "inner: the other way round); the kerf from --kerf MM\n"
     "or the material list's ROW at --speed MM/S. What the\n"
     "wire cannot make is reported on standard error",
     {{"--kerf", "MM", Synopsis, nullptr, false},
      {"--material", "ROW", Synopsis, nullptr, false},
      {"--speed", "MM/S", Synopsis, nullptr, false},
      {"--keep", "outer|inner", Synopsis, nullptr, false}},
     1,
     1,
     "a program file",
     RunKerfCommand,
     false},
    {"stream",
     "FILE",
     "",
     "print the bytes the RumaCUT controller receives for the\n"
     "program, as hex on one line",
     {},
     1,
     1,
     "a program file",
     RunStreamCommand,
     false},
    {"controller",
     "",
     "CMD",
     "drive a RumaCUT controller on DEV (a device path or COMn);\n"
     "CMD is ping, status, length, progress, start, stop, home,\n"
     "speed [V], send FILE or cut FILE; one JSON object a line.\n"
     "cut sends, starts and shows the progress on standard\n"
     "error until the end; Ctrl+C stops the controller",
     {kDevice},
     1,
     2,
     "a command: ping, status, length, progress, start, stop, home, speed [V], send FILE, cut FILE",
     RunControllerCommand,
     false},
    {"edit",
     "FILE",
     "OP...",
     "edit the program with the drawing tools as the mouse\n"
     "would (the program converted to absolute commands first;\n"
     "Z pixels per mm, default 4; H the drawing area's height,\n"
     "default 800; MM the snap distance, default 0; PX the\n"
     "point size, default 3) and print the program's lines.\n"
     "OP, points in mm: line X Y | arc EX EY VX VY |\n"
     "drag X Y TX TY | delete X Y | bend X Y TX TY | undo | merge",
     {{"--zoom", "Z", Synopsis, nullptr, false},
      {"--height", "H", Synopsis, nullptr, false},
      {"--snap", "MM", Synopsis, nullptr, false},
      {"--point-size", "PX", Synopsis, nullptr, false}},
     1,
     kAnyNumber,
     "a program file",
     RunEditCommand,
     false},
    {"stretch",
     "FILE FACTOR",
     "",
     "print the program stretched as the stretch dialog does\n"
     "(FACTOR as typed there: 1,5 or 1/2, 100:150, 2*3)",
     {},
     2,
     2,
     "a program file and a factor",
     RunStretchCommand,
     false},
    {"move",
     "FILE DX DY",
     "",
     "print the program moved as the move dialog does (whole\n"
     "mm, X -300..300, Y -200..200, reduced so that its points\n"
     "stay in the working area; a last return to the origin\n"
     "stays)",
     {},
     3,
     3,
     "a program file, DX and DY",
     RunMoveCommand,
     false},
    {"print",
     "FILE",
     "",
     "write the pages the print dialog prints into one PDF:\n"
     "the listing, or the drawing sheet (1:1, or 1:2 for\n"
     "drawings wider than 150 mm); prints \"printed N page(s)\n"
     "to OUT\"",
     {{"--pdf", "OUT", Synopsis, nullptr, true},
      {"--drawing", nullptr, Synopsis, nullptr, false},
      {"--user", "U", Synopsis, nullptr, false},
      {"--group", "G", Synopsis, nullptr, false}},
     1,
     1,
     "a program file",
     RunPrintCommand,
     true},
    {"cut",
     "FILE",
     "",
     "cut the program on the machine of the settings (the\n"
     "simulated one unless PORTACCESS says otherwise); the\n"
     "program is prepared as the main window's cut prepares it\n"
     "(--as-is: the lines as they stand). Prints one JSON line\n"
     "{\"completed\":..,\"steps\":[x,y],\"writes\":N,\"end\":[x,y]}\n"
     "(motor steps per axis, port writes, engine position in\n"
     "steps; after a stop, where the motors are); exit 1 when\n"
     "the cut did not complete. Ctrl+C, SIGTERM, SIGHUP and\n"
     "SIGQUIT stop it like a stop key (outputs off); a second\n"
     "one switches the outputs off at once and ends the program.\n"
     "A path that leaves the machine's working area is refused.\n"
     "On a G-code controller (the settings' or --grbl DEV, to try\n"
     "one before it is configured) the program is streamed as\n"
     "gcode prints it and the line is\n"
     "{\"completed\":..,\"end\":\"..\",\"lines\":N,\"acknowledged\":N,\n"
     "\"position\":[x,y]}; a stop or a fault resets the controller\n"
     "(heat off).",
     {kAsIs,
      {"--grbl", "DEV", Listed, "cut on the GRBL controller at DEV", false},
      {"--baud", "B", Listed, "its baud rate (default: the settings', 115200)", false},
      {"--settings", "INI", Listed, "settings file (default: the program folder's)", false},
      {"--force", nullptr, Listed, "cut a path that leaves the working area all the same", false},
      {"--no-wait", nullptr, Listed, "make the steps without waiting for their time", false},
      {"--trace", "CSV", Listed, "write t_us,port,value for every port write", false}},
     1,
     1,
     "a program file",
     RunCutCommand,
     false},
    {"serve",
     "",
     "",
     "run a job server (default: all addresses, the port of\n"
     "the settings, 8090 unless set, the host name); jobs go\n"
     "into DIR/GROUP with the group's production list.\n"
     "Prints \"listening on ADDR:PORT as NAME,\n"
     "jobs in DIR\", then one tab-separated line a job:\n"
     "stored NR PEER USER GROUP JOB FILE, or\n"
     "refused PEER USER GROUP JOB REASON; SIGINT or SIGTERM\n"
     "stop it (\"stopped\")",
     {{"--jobs", "DIR", Synopsis, nullptr, true},
      {"--port", "P", Synopsis, nullptr, false},
      {"--bind", "ADDR", Synopsis, nullptr, false},
      {"--computer", "NAME", Synopsis, nullptr, false}},
     0,
     0,
     "",
     RunServeCommand,
     false},
    {"send",
     "HOST[:PORT] FILE",
     "",
     "send the program to a job server as the sending dialog\n"
     "does (job name U-FILE unless given); prints\n"
     "\"greeting: NAME\" and \"reply: TEXT\". Waits at most S\n"
     "seconds (default 60) for the reply; exit 0 stored,\n"
     "3 another reply (refused), 1 no connection or no reply",
     {{"--user", "U", Synopsis, nullptr, true},
      {"--group", "G", Synopsis, nullptr, true},
      {"--job", "NAME", Synopsis, nullptr, false},
      {"--timeout", "S", Synopsis, nullptr, false}},
     2,
     2,
     "HOST[:PORT] and a program file",
     RunSendCommand,
     false},
};

// Builds the command's line for the usage text in the order name, lead, options, tail. The row of
// save becomes "save IN OUT --user NAME --group GROUP [--picture FILE]", that of controller
// "controller --device DEV CMD".
std::string SynopsisOf(const CommandRow& c)
{
    std::string s = c.name;
    // Tests the first character, so that an empty lead adds no stray blank.
    if (*c.lead)
        s += std::string(" ") + c.lead;
    // Only Synopsis options enter the line; the other kinds are told of elsewhere or not at all.
    // Brackets mark those the command runs without.
    for (const OptionRow& o : c.options)
        if (o.shown == OptionShown::Synopsis)
            s += o.required ? ' ' + OptionWithValue(o) : " [" + OptionWithValue(o) + ']';
    // The tail comes after the options, as in edit, whose "OP..." closes the line.
    if (*c.tail)
        s += std::string(" ") + c.tail;
    return s;
}

// "  name ARGS        help" with the help's further lines under its first.
// A name that reaches past the help column puts the help on the next line;
// one that ends at it keeps two blanks before the help.
void AddRow(std::string& out, std::size_t indent, std::size_t column, const std::string& name, const char* help)
{
    out += std::string(indent, ' ') + name;
    // Without help the name stands alone on its line, as "--help, --version" does in the general
    // options.
    if (!help) {
        out += '\n';
        return;
    }
    // The column just behind the name, which decides where the help goes. "check FILE" ends at 12
    // and gets 8 blanks up to column 20. "import-lintra FILE" ends at exactly 20 and gets two
    // blanks, so its first help line starts at 22, slightly right of the following ones. "stretch
    // FILE FACTOR" ends at 21, so its help starts on a new line at column 20.
    const std::size_t end = indent + name.size();
    if (end + 2 <= column)
        out += std::string(column - end, ' ');
    else if (end <= column)
        out += "  ";
    else
        out += '\n' + std::string(column, ' ');
    // Each line break inside the help is followed by blanks up to the help column. A help text
    // must not end in a line break itself, as that would add a line of nothing but blanks.
    for (const char* p = help; *p; ++p) {
        out += *p;
        if (*p == '\n')
            out += std::string(column, ' ');
    }
    // Closes the row, which is why the help texts in the tables carry no final line break.
    out += '\n';
}

}  // namespace

// The usage text and the lookups read this same table, so a row added to it is at once both found
// and printed.
const std::vector<CommandRow>& Commands() { return kCommands; }

// Gives nullptr for a name that is not in the table, so the result has to be tested before use.
const CommandRow* FindCommand(std::string_view name)
{
    // Compares the whole text with upper and lower case kept apart: "import" does not find
    // import-lintra, and "Check" finds nothing. Names must be unique, since the first match wins.
    for (const CommandRow& c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

// Looks in this command's own options only. The name includes its dashes: "--raw" is found for
// open but not for save, and "--home" for no command, because it stands only among the general
// options. The pointer leads into the given row and lives as long as that row does.
const OptionRow* FindOption(const CommandRow& command, std::string_view name)
{
    for (const OptionRow& o : command.options)
        if (name == o.name)
            return &o;
    return nullptr;
}

// Returns the first match in table order, so only whether the option takes a value may be relied
// on. "--height" comes from lettering, with "MM" as its value, although edit calls it "H"; the
// required flag and the help likewise belong to the row found first.
const OptionRow* FindAnyOption(std::string_view name)
{
    for (const CommandRow& c : kCommands)
        if (const OptionRow* o = FindOption(c, name))
            return o;
    return nullptr;
}

// A value of nullptr marks a flag, whose name is returned unchanged. The result has no brackets;
// SynopsisOf adds them.
std::string OptionWithValue(const OptionRow& o) { return o.value ? std::string(o.name) + ' ' + o.value : o.name; }

// Names the commands in table order. Hidden options count too: "--tolerance" gives "lettering and
// import", though the usage text shows it for import alone.
std::string CommandsWithOption(std::string_view name)
{
    // The names are gathered first because the separator before the last one depends on how many
    // there are.
    std::vector<std::string> names;
    for (const CommandRow& c : kCommands)
        if (FindOption(c, name))
            names.push_back(c.name);
    std::string out;
    // Nothing precedes the first name, " and " the last and ", " those between. "--as-is" gives
    // "run and cut", "--raw" gives "open, import-lintra, translate and shift", a single command
    // stands alone, and an unknown option gives an empty text.
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// Puts the parts together in their printed order: head, commands, general options, notes. Each
// part ends with its own line break, so the extra ones added here make the blank lines between
// them.
std::string UsageText()
{
    std::string out = kHead;
    out += "\nCommands:\n";
    for (const CommandRow& c : kCommands) {
        AddRow(out, kIndent, kHelpColumn, SynopsisOf(c), c.help);
        // Listed options follow directly below the command they belong to. Synopsis options
        // already stand in its line, those marked InText are left to its help, and hidden ones are
        // skipped.
        for (const OptionRow& o : c.options)
            if (o.shown == OptionShown::Listed)
                AddRow(out, kListedIndent, kListedColumn, OptionWithValue(o), o.help);
    }
    out += "\nOptions:\n";
    // General options are printed whatever their kind says, which is why "--device", marked
    // Synopsis for the controller's line, appears here as well.
    for (const OptionRow& o : kGeneralOptions)
        AddRow(out, kIndent, kHelpColumn, OptionWithValue(o), o.help);
    out += '\n';
    out += kNotes;
    return out;
}

// The text is taken by value because it is rewritten before it is read. The caller must go by the
// result, not by the number: "12mm" returns false but has already put 12 into value.
bool ParseOptionNumber(std::string text, double& value)
{
    text = common::DecimalPoint(text);
    // from_chars ignores the locale, so the point is the decimal sign on every system. It accepts
    // neither a leading blank nor a leading "+".
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three checks are needed. The error code catches an empty text and numbers out of range such
    // as 1e999; the end position catches trailing characters, as in "12mm", where reading stops at
    // the first m; and isfinite turns away "inf" and "nan", which from_chars accepts as numbers.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace ruma::cli
