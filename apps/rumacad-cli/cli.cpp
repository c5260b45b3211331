#include "cli.h"

#include "messages.h"
#include "common/inifile.h"
#include "controllercommand.h"
#include "editcommand.h"
#include "printcommand.h"
#include "transformcommands.h"
#include "jobcommands.h"
#include "common/programfolder.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "jsonout.h"
#include "letteringcommand.h"
#include "importcommand.h"
#include "machine/cutprogram.h"
#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"
#include "machine/outputguard.h"
#include "machine/portaccess.h"
#include "machine/settingsfile.h"
#include "machine/tracingport.h"
#include "script/interpreter.h"
#include "script/parser.h"
#include "script/programfile.h"

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <unistd.h>

namespace ruma::cli {

namespace {

using namespace ruma::script;

constexpr const char* kUsage =
    "Usage: rumacad-cli [--home DIR] [--lang CODE] COMMAND [ARGUMENTS] [OPTIONS]\n"
    "\n"
    "RumaScript programs without windows. FILE is read as Windows-1252 text;\n"
    "output is UTF-8.\n"
    "\n"
    "Commands:\n"
    "  check FILE        check the program; on the first error print\n"
    "                    LINE:COL:LEN: MESSAGE on standard error and exit 1\n"
    "  expand FILE       print the program with its repeat loops expanded\n"
    "  run FILE          run the program; one JSON object per path element\n"
    "                    (--as-is: no check or expansion, the lines as they stand)\n"
    "  absolute FILE     print the program rewritten into absolute commands\n"
    "  merge FILE        print the program with like commands merged\n"
    "  long FILE         print every line with long command words\n"
    "  short FILE        print every line with short command words\n"
    "  length FILE       print the path length and extents as JSON\n"
    "  settings          read the settings file as RumaCAD does and print every\n"
    "                    setting as Name=value (--file INI: another file;\n"
    "                    --arg PARAM: RumaCAD's first command-line parameter)\n"
    "  open FILE         load a program as the editor does (conversion, header\n"
    "                    lines, translation into the current language) and print it\n"
    "  save IN OUT --user NAME --group GROUP [--picture FILE]\n"
    "                    open IN and save it as OUT with header lines (the\n"
    "                    picture file itself is not copied)\n"
    "  import-lintra FILE  print the program made from a Lintra text export\n"
    "  translate FILE --from CODE --to CODE\n"
    "                    print the program with its command words translated\n"
    "  shift FILE DX DY  print the program with its points moved by DX, DY mm\n"
    "  lettering TEXT [--font F] [--height MM] [--bold] [--bar]\n"
    "                    print the lettering's outline as a program in absolute\n"
    "                    commands, one wire path from the origin and back\n"
    "                    (height of a capital letter in mm, 30 by default;\n"
    "                    --bar joins the letters by a bar along the baseline)\n"
    "  import FILE [--tolerance MM] [--gap MM] [--scale F] [--layer NAME]...\n"
    "         [--keep-position]\n"
    "                    print a DXF or SVG drawing as one cuttable program in\n"
    "                    absolute commands (curves fitted within MM, 0.02 by\n"
    "                    default; ends closer than the gap, 0.01, joined; the\n"
    "                    shape's lower left at 10, 10 unless kept) and a summary\n"
    "                    on standard error\n"
    "  stream FILE       print the bytes the RumaCUT controller receives for the\n"
    "                    program, as hex on one line\n"
    "  controller --device DEV CMD\n"
    "                    drive a RumaCUT controller on DEV (a device path or COMn);\n"
    "                    CMD is ping, status, length, progress, start, stop, home,\n"
    "                    speed [V], send FILE or cut FILE; one JSON object a line.\n"
    "                    cut sends, starts and shows the progress on standard\n"
    "                    error until the end; Ctrl+C stops the controller\n"
    "  edit FILE [--zoom Z] [--height H] [--snap MM] [--point-size PX] OP...\n"
    "                    edit the program with the drawing tools as the mouse\n"
    "                    would (the program converted to absolute commands first;\n"
    "                    Z pixels per mm, default 4; H the drawing area's height,\n"
    "                    default 800; MM the snap distance, default 0; PX the\n"
    "                    point size, default 3) and print the program's lines.\n"
    "                    OP, points in mm: line X Y | arc EX EY VX VY |\n"
    "                    drag X Y TX TY | delete X Y | bend X Y TX TY | undo | merge\n"
    "  stretch FILE FACTOR\n"
    "                    print the program stretched as the stretch dialog does\n"
    "                    (FACTOR as typed there: 1,5 or 1/2, 100:150, 2*3)\n"
    "  move FILE DX DY   print the program moved as the move dialog does (whole\n"
    "                    mm, X -300..300, Y -200..200, reduced so that its points\n"
    "                    stay in the working area; a last return to the origin\n"
    "                    stays)\n"
    "  print FILE --pdf OUT [--drawing] [--user U] [--group G]\n"
    "                    write the pages the print dialog prints into one PDF:\n"
    "                    the listing, or the drawing sheet (1:1, or 1:2 for\n"
    "                    drawings wider than 150 mm); prints \"printed N page(s)\n"
    "                    to OUT\"\n"
    "  cut FILE          cut the program on the machine of the settings (the\n"
    "                    simulated one unless PORTACCESS says otherwise); the\n"
    "                    program is prepared as the main window's cut prepares it\n"
    "                    (--as-is: the lines as they stand). Prints one JSON line\n"
    "                    {\"completed\":..,\"steps\":[x,y],\"writes\":N,\"end\":[x,y]}\n"
    "                    (motor steps per axis, port writes, engine position in\n"
    "                    steps; after a stop, where the motors are); exit 1 when\n"
    "                    the cut did not complete. Ctrl+C, SIGTERM, SIGHUP and\n"
    "                    SIGQUIT stop it like a stop key (outputs off); a second\n"
    "                    one switches the outputs off at once and ends the program.\n"
    "                    A path that leaves the machine's working area is refused.\n"
    "      --settings INI  settings file (default: the program folder's)\n"
    "      --force         cut a path that leaves the working area all the same\n"
    "      --no-wait       make the steps without waiting for their time\n"
    "      --trace CSV     write t_us,port,value for every port write\n"
    "  serve --jobs DIR [--port P] [--bind ADDR] [--computer NAME]\n"
    "                    run a job server (default: all addresses, port 8090,\n"
    "                    the host name); jobs go into DIR/GROUP with the group's\n"
    "                    production list. Prints \"listening on ADDR:PORT as NAME,\n"
    "                    jobs in DIR\", then one tab-separated line a job:\n"
    "                    stored NR PEER USER GROUP JOB FILE, or\n"
    "                    refused PEER USER GROUP JOB REASON; SIGINT or SIGTERM\n"
    "                    stop it (\"stopped\")\n"
    "  send HOST[:PORT] FILE --user U --group G [--job NAME] [--timeout S]\n"
    "                    send the program to a job server as the sending dialog\n"
    "                    does (job name U-FILE unless given); prints\n"
    "                    \"greeting: NAME\" and \"reply: TEXT\". Waits at most S\n"
    "                    seconds (default 60) for the reply; exit 0 stored,\n"
    "                    3 another reply (refused), 1 no connection or no reply\n"
    "\n"
    "Options:\n"
    "  --home DIR        program folder (settings, vocabulary, translation store);\n"
    "                    default $RUMACAD_HOME or the bundled data\n"
    "  --lang CODE       language of the command words (default: the language\n"
    "                    of the settings file, else de)\n"
    "  --raw             print program lines as Windows-1252 bytes (open,\n"
    "                    import-lintra, translate, shift)\n"
    "  --device DEV      the controller's serial device (controller only)\n"
    "  --help, --version\n"
    "\n"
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

struct Options {
    std::string home;
    std::string lang;  // empty: the language of the settings
    std::string command;
    std::vector<std::string> args;  // positional arguments after the command
    std::string file;               // args[0]
    bool asIs = false;
    bool raw = false;
    std::string settingsFile, startArg, from, to, user, group, picture;
    std::string device;              // controller only
    std::vector<std::string> extra;  // controller: CMD and its argument
    std::string settings;            // cut only
    std::string trace;
    bool noWait = false;
    bool force = false;
};

// A number such as "-5" or "-0,5" is an argument, not an option.
bool LooksNumeric(const std::string& a)
{
    return a.size() > 1 && a[0] == '-' && ((a[1] >= '0' && a[1] <= '9') || a[1] == '.' || a[1] == ',');
}

struct CommandShape {
    size_t args;        // positional arguments
    const char* needs;  // what a missing argument is called
};

std::string Utf8(std::string_view cp1252) { return common::Cp1252ToUtf8(cp1252); }

std::string Message(int number, const std::vector<std::string>& args = {})
{
    // In one pass, so that an argument holding "%2" stays as it is.
    const QString text = common::Text(number);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const int n = text[i + 1].digitValue();
            if (n >= 1 && static_cast<size_t>(n) <= args.size()) {
                out += QString::fromStdString(args[static_cast<size_t>(n - 1)]);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out.toStdString();
}

std::string RunErrorMessage(const RunError& e, const TProg& prog)
{
    std::string line = std::to_string(e.line + 1);
    if (e.message == TextTooManyCommands)
        return Message(e.message, {std::to_string(prog.MaxCommands), line});
    if (e.message == TextTooManyElements)
        return Message(e.message, {std::to_string(prog.MaxElements), line});
    return Message(e.message, {line});
}

class Cli {
public:
    Cli(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    int Run(const std::vector<std::string>& args)
    {
        Options o;
        // Options that take a value, and the commands they belong to.
        const std::map<std::string, std::pair<std::string Options::*, const char*>> valued = {
            {"--home", {&Options::home, ""}},          {"--lang", {&Options::lang, ""}},
            {"--file", {&Options::settingsFile, "settings"}}, {"--arg", {&Options::startArg, "settings"}},
            {"--from", {&Options::from, "translate"}}, {"--to", {&Options::to, "translate"}},
            {"--user", {&Options::user, "save"}},      {"--group", {&Options::group, "save"}},
            {"--picture", {&Options::picture, "save"}}, {"--device", {&Options::device, "controller"}},
            {"--settings", {&Options::settings, "cut"}}, {"--trace", {&Options::trace, "cut"}}};
        std::vector<std::string> given;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if ((o.command == "serve" || o.command == "send" || o.command == "edit" || o.command == "print" ||
                 o.command == "stretch" || o.command == "move" || o.command == "lettering" || o.command == "import") &&
                a != "--home" &&
                a != "--lang") {
                o.extra.push_back(a);  // these read their own options and operations
                continue;
            }
            if (a == "--help" || a == "-h") {
                m_out << kUsage;
                return 0;
            }
            if (a == "--version") {
                m_out << "rumacad-cli " << RUMA_VERSION << "\n";
                return 0;
            }
            if (auto v = valued.find(a); v != valued.end()) {
                if (i + 1 >= args.size())
                    return Usage("option " + a + " needs a value");
                o.*(v->second.first) = args[++i];
                given.push_back(a);
            } else if (a == "--as-is") {
                o.asIs = true;
            } else if (a == "--raw") {
                o.raw = true;
            } else if (a == "--no-wait") {
                o.noWait = true;
            } else if (a == "--force") {
                o.force = true;
            } else if (!a.empty() && a[0] == '-' && a.size() > 1 && !LooksNumeric(a)) {
                return Usage("unknown option " + a);
            } else if (o.command.empty()) {
                o.command = a;
            } else if (o.command == "controller") {
                o.extra.push_back(a);
            } else {
                o.args.push_back(a);
            }
        }
        if (o.command.empty())
            return Usage("no command given");
        if (!o.device.empty() && o.command != "controller")
            return Usage("--device only applies to controller");
        if (o.command == "serve" || o.command == "send") {
            if (int rc = Setup(o))
                return rc;
            return o.command == "serve" ? RunServeCommand(m_folder, o.extra, m_out, m_err)
                                        : RunSendCommand(o.extra, m_out, m_err);
        }
        if (o.command == "controller") {
            if (int rc = Setup(o))
                return rc;
            return RunControllerCommand(o.device, o.extra, m_out, m_err);
        }
        if (o.command == "edit") {
            if (int rc = Setup(o))
                return rc;
            return RunEditCommand(o.extra, m_words, m_out, m_err);
        }
        if (o.command == "lettering") {
            if (int rc = Setup(o))
                return rc;
            return RunLetteringCommand(o.extra, m_out, m_err);
        }
        if (o.command == "import")
            return Setup(o) ? 2 : RunImportCommand(o.extra, m_out, m_err);
        if (o.command == "print" || o.command == "stretch" || o.command == "move") {
            if (int rc = Setup(o))
                return rc;
            const ProgramContext context{m_folder, m_lang, m_words};
            return o.command == "print"     ? RunPrintCommand(o.extra, context, m_out, m_err)
                   : o.command == "stretch" ? RunStretchCommand(o.extra, context, m_out, m_err)
                                            : RunMoveCommand(o.extra, context, m_out, m_err);
        }
        static const std::map<std::string, int (Cli::*)(const Options&)> commands = {
            {"check", &Cli::Check},   {"expand", &Cli::Expand}, {"run", &Cli::RunProgram},
            {"absolute", &Cli::Absolute}, {"merge", &Cli::Merge}, {"long", &Cli::Long},
            {"short", &Cli::Short},   {"length", &Cli::Length}, {"settings", &Cli::SettingsCmd},
            {"open", &Cli::Open},     {"save", &Cli::Save},     {"import-lintra", &Cli::ImportLintraCmd},
            {"translate", &Cli::Translate}, {"shift", &Cli::Shift}, {"stream", &Cli::Stream}, {"cut", &Cli::Cut}};
        static const std::map<std::string, CommandShape> shapes = {
            {"settings", {0, ""}}, {"save", {2, "an input and an output file"}}, {"shift", {3, "a program file, DX and DY"}}};
        auto it = commands.find(o.command);
        if (it == commands.end())
            return Usage("unknown command " + o.command);
        auto shape = shapes.find(o.command);
        const CommandShape want = shape == shapes.end() ? CommandShape{1, "a program file"} : shape->second;
        if (o.args.size() < want.args)
            return Usage(o.command + " needs " + want.needs);
        if (o.args.size() > want.args)
            return Usage("too many arguments");
        if (!o.args.empty())
            o.file = o.args[0];
        if (o.asIs && o.command != "run" && o.command != "cut")
            return Usage("--as-is only applies to run and cut");
        if (o.noWait && o.command != "cut")
            return Usage("--no-wait only applies to cut");
        if (o.force && o.command != "cut")
            return Usage("--force only applies to cut");
        static const std::vector<std::string> lineCommands = {"open", "import-lintra", "translate", "shift"};
        if (o.raw && std::find(lineCommands.begin(), lineCommands.end(), o.command) == lineCommands.end())
            return Usage("--raw only applies to open, import-lintra, translate and shift");
        for (const std::string& g : given) {
            const char* owner = valued.at(g).second;
            if (*owner && o.command != owner)
                return Usage(g + " only applies to " + owner);
        }
        if (int rc = Setup(o))
            return rc;
        static const std::vector<std::string> ownReaders = {"settings", "open", "save", "import-lintra"};
        // Commands that only prepare the program read it as one text.
        static const std::vector<std::string> preparing = {"run", "length", "absolute", "merge", "cut"};
        const bool asText = !o.asIs && std::find(preparing.begin(), preparing.end(), o.command) != preparing.end();
        if (std::find(ownReaders.begin(), ownReaders.end(), o.command) == ownReaders.end() && !ReadProgram(o.file, asText))
            return 2;
        return (this->*(it->second))(o);
    }

private:
    int Usage(const std::string& why)
    {
        m_err << "rumacad-cli: " << why << " (see rumacad-cli --help)\n";
        return 2;
    }

    int Setup(const Options& o)
    {
        const common::ProgramFolderChoice choice = common::ResolveProgramFolderChoice(o.home);
        m_folder = choice.folder;
        if (!choice.warning.empty())
            m_err << "rumacad-cli: " << choice.warning << "\n";
        const std::string store = m_folder + "rumacad-fl.abs";
        if (!common::OpenTranslations(QString::fromStdString(store))) {
            if (!choice.warning.empty())
                return 2;  // the folder's sentence above says what is missing
            m_err << "rumacad-cli: " << OneLine(common::MissingTranslationsMessage(QString::fromStdString(store)).toStdString())
                  << "\n";
            return 2;
        }
        // The settings give the language of the vocabulary, as RumaCAD reads
        // them at start; without a settings file it is "de".
        machine::SettingsReadOptions so;
        so.programFolder = m_folder;
        m_settingsRead = machine::ReadSettings(so);
        m_lang = !o.lang.empty() ? o.lang : machine::Settings().Language;
        CommandTable& table = Vocabulary();
        const std::string vocab = m_folder + "ruma-" + m_lang + ".trt";
        if (const VocabularyLoad load = table.LoadCommandWords(vocab); !load) {
            // A missing file leaves the built-in words, as RumaCAD does; a
            // file that is there but unfit would change what programs mean.
            m_err << "rumacad-cli: " << OneLine(VocabularyWarning(vocab, load)) << "\n";
            if (load.status != VocabularyLoad::Missing)
                return 2;
        } else {
            table.LoadFileStrings(vocab);
        }
        auto cp = [](int n) { return common::Utf8ToCp1252(common::TextUtf8(n)).value_or(std::string()); };
        table.SetNumberPicture(cp(385));
        m_words.procedure = common::LowerAnsi(cp(TextProcedureWordStart));
        m_words.call = common::LowerAnsi(cp(TextCallWordStart));
        return 0;
    }

    // With the checks of "open": a FIFO, a device or a huge file is no
    // program and is never read into memory.
    bool ReadProgram(const std::string& path, bool asText)
    {
        if (asText) {
            ProgramText t = ReadProgramText(path);
            if (!t.ok) {
                ReadError(t.message, path, t.reason);
                return false;
            }
            m_text = std::move(t.text);
            m_haveText = true;
            return true;
        }
        ProgramLines r = ReadProgramLines(path);
        if (!r.ok) {
            ReadError(r.message, path, r.reason);
            return false;
        }
        m_lines = std::move(r.lines);
        return true;
    }

    void ReadError(int message, const std::string& path, const std::string& reason)
    {
        if (message == TextProgramTooLarge)
            FileError(Said(message, {path, std::to_string(kMaxProgramBytes >> 20)}));
        else if (message == TextProgramTooManyLines)
            FileError(Said(message, {path, std::to_string(kMaxProgramLines)}));
        else if (message == TextProgramNotText)
            FileError(Said(message, {path}));
        else
            FileError(Said(TextProgramUnreadable, {path, reason}));
    }

    void PrintLines(const std::vector<std::string>& lines, bool raw = false)
    {
        for (const std::string& l : lines)
            m_out << (raw ? l : Utf8(l)) << '\n';
    }

    int FileError(const std::string& text)
    {
        m_err << "rumacad-cli: " << OneLine(text) << "\n";
        return 2;
    }

    // A one-line message of the translation table with its arguments.
    std::string Said(int number, const std::vector<std::string>& args = {}) { return OneLine(Message(number, args)); }

    std::string VocabularyWarning(const std::string& file, const VocabularyLoad& load = {})
    {
        if (load.status == VocabularyLoad::Unreadable)
            return Message(load.message, {file, load.reason});
        if (load.status == VocabularyLoad::BadWord)
            return Message(load.message,
                           {file, Utf8(load.word), std::to_string(load.line), std::to_string(kMaxCommandWordLength)});
        return Message(TextVocabularyFile) + file + Message(TextVocabularyNotFound) + "\r\n" +
               Message(TextVocabularyKeep);
    }

    void PrintCheckError(const ProgramCheck& c)
    {
        m_err << c.line + 1 << ':' << c.errPos + 1 << ':' << c.errLen << ": " << Message(c.message) << '\n';
    }

    // Checked, loops expanded, "," turned into "."; false (and the reason
    // printed) when the program is refused.
    bool Prepare(std::vector<std::string>& out)
    {
        // Every command prepares once and reads the file's lines no more.
        PreparedProgram p = m_haveText ? PrepareProgramText(m_text, Vocabulary(), m_words)
                                       : PrepareProgram(std::move(m_lines), Vocabulary(), m_words);
        std::string().swap(m_text);
        if (!p.check.ok) {
            PrintCheckError(p.check);
            return false;
        }
        if (p.expandError != ExpandOk) {
            m_err << Message(ExpandErrorText(p.expandError)) << '\n';
            return false;
        }
        out = std::move(p.lines);
        m_origins = std::move(p.origins);
        return true;
    }

    // Run errors name the lines of the file through the origins of the
    // prepared lines (none for lines as they stand).
    TProg Load(const std::vector<std::string>& lines) const
    {
        TProg prog;
        prog.AddLines(lines);
        prog.Origins = m_origins;
        return prog;
    }
    // Large programs are not copied once more; the origins go with them.
    TProg Load(std::vector<std::string>&& lines)
    {
        TProg prog;
        prog.AddLines(std::move(lines));
        prog.Origins = std::move(m_origins);
        m_origins.clear();
        return prog;
    }

    int Check(const Options&)
    {
        ProgramCheck c = CheckProgram(m_lines, Vocabulary(), m_words);
        if (!c.ok) {
            PrintCheckError(c);
            return 1;
        }
        return 0;
    }

    int Expand(const Options&)
    {
        Expansion e = ExpandLoops(m_lines);
        if (e.err != ExpandOk) {
            m_err << Message(ExpandErrorText(e.err)) << '\n';
            return 1;
        }
        PrintLines(SplitProgramText(e.text));
        return 0;
    }

    int RunProgram(const Options& o)
    {
        std::vector<std::string> lines;
        if (o.asIs) {
            lines = m_lines;
            Vocabulary().SetProcedureNames(CollectProcedureNames(lines, Vocabulary()));
        } else if (!Prepare(lines)) {
            return 1;
        }
        TProg prog = Load(std::move(lines));
        Interpreter interp;
        int i = 0;
        std::string row;
        RunError e = interp.RunSilently(prog, [&](const TDrawCommand& c) {
            const TurtleState& t = interp.Turtle();
            row.clear();
            row += "{\"i\":" + std::to_string(i++) + ",\"line\":" + std::to_string(c.LineNo) +
                   ",\"cmd\":" + std::to_string(c.Cmd) + ",\"args\":[" + JsonNumber(c.Arg1) + ',' +
                   JsonNumber(c.Arg2) + ',' + JsonNumber(c.Arg3) + ',' + JsonNumber(c.Arg4) +
                   "],\"name\":" + JsonString(Utf8(c.Name)) + ",\"start\":[" + JsonNumber(c.StartPos.X) + ',' +
                   JsonNumber(c.StartPos.Y) + "],\"end\":[" + JsonNumber(t.Position.X) + ',' +
                   JsonNumber(t.Position.Y) + "],\"heading\":" + JsonNumber(t.Heading) + "}\n";
            m_out << row;
        });
        if (e) {
            m_err << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
            return 1;
        }
        return 0;
    }

    int Rewrite(bool absolute)
    {
        std::vector<std::string> lines;
        if (!Prepare(lines))
            return 1;
        TProg prog = Load(std::move(lines));
        Interpreter interp;
        RunError e = absolute ? interp.ToAbsolute(prog) : interp.MergeRun(prog);
        if (e) {
            m_err << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
            return 1;
        }
        PrintLines(prog.Lines);
        return 0;
    }

    int Absolute(const Options&) { return Rewrite(true); }
    int Merge(const Options&) { return Rewrite(false); }

    int Convert(bool toShort)
    {
        for (const std::string& l : m_lines)
            m_out << Utf8(ConvertLine(l, toShort)) << '\n';
        return 0;
    }
    int Long(const Options&) { return Convert(false); }
    int Short(const Options&) { return Convert(true); }

    int Length(const Options&)
    {
        std::vector<std::string> lines;
        if (!Prepare(lines))
            return 1;
        TProg prog = Load(std::move(lines));
        Interpreter interp;
        if (RunError e = interp.RunSilently(prog)) {
            m_err << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
            return 1;
        }
        double length = interp.TotalLength();
        if (!std::isfinite(length)) {
            // Finite points so far apart that the path's length overflows.
            int line = 0;
            double sum = 0;
            for (const TDrawCommand& c : interp.Elements()) {
                sum += ElementLength(c);
                if (!std::isfinite(sum)) {
                    line = prog.OriginOf(c.LineNo);
                    break;
                }
            }
            m_err << line + 1 << ":1:0: " << Message(TextNotFinite, {std::to_string(line + 1)}) << '\n';
            return 1;
        }
        Extents ext = interp.ComputeExtents();
        m_out << "{\"length\":" << JsonNumber(length) << ",\"maxX\":" << JsonNumber(ext.MaxX)
              << ",\"maxY\":" << JsonNumber(ext.MaxY) << "}\n";
        return 0;
    }

    int SettingsCmd(const Options& o)
    {
        machine::TSettings s;
        machine::SettingsReadOptions so;
        so.programFolder = o.settingsFile.empty() ? m_folder : std::string();
        so.settingsFile = o.settingsFile;
        so.commandLineArg = o.startArg;
        machine::SettingsReadResult r = machine::ReadSettings(s, so);
        if (!r.ok())
            return FileError(Said(r.message, {r.file, r.reason}));
        // Paths are file-system names already; the other texts are Windows-1252.
        auto path = [&](const char* name, const std::string& v) { m_out << name << '=' << v << '\n'; };
        auto text = [&](const char* name, const std::string& v) { m_out << name << '=' << Utf8(v) << '\n'; };
        auto num = [&](const char* name, double v) { m_out << name << '=' << JsonNumber(v) << '\n'; };
        auto flag = [&](const char* name, bool v) { m_out << name << '=' << (v ? 1 : 0) << '\n'; };
        path("DataPath", s.DataPath);
        path("Project", s.Project);
        num("PortIndex", s.BaseIndex);
        num("StepX", s.StepX);
        num("StepY", s.StepY);
        num("CutSpeed", s.CutSpeed);
        num("RampSteps", s.RampSteps);
        num("StartSpeedPercent", s.StartSpeedPercent);
        num("EmergencyInput", s.EmergencyInput);
        num("EndSwitchMode", s.EndSwitchMode);
        num("MachineWidth", s.MachineWidth);
        num("MachineHeight", s.MachineHeight);
        flag("PathSelection", s.PathSelection);
        num("ZoomFactor", s.ZoomFactor);
        text("Material", s.Material);
        path("KsrPath", s.KsrPath);
        path("TrkPath", s.TrkPath);
        num("MachineType", machine::ToNumber(s.MachineType));
        num("InterfaceType", machine::ToNumber(s.InterfaceType));
        flag("SwapAxes", s.SwapAxes);
        flag("InvertX", s.InvertX);
        flag("InvertY", s.InvertY);
        num("WireBitMask", s.WireBitMask);
        num("SnapDistance", s.SnapDistance);
        num("GridSpacing", s.GridSpacing);
        flag("AnimatedCursor", s.AnimatedCursor);
        text("NetCutter", s.NetCutter);
        flag("DrawingEnabled", s.DrawingEnabled);
        flag("GroupProtection", s.GroupProtection);
        num("ProgMode", s.ProgMode);
        num("PointSize", s.PointSize);
        num("MaxSpeed", s.MaxSpeed);
        text("Language", s.Language);
        flag("ProductionMode", s.ProductionMode);
        num("ComPort", s.ComPort);
        flag("Checkered", s.Checkered);
        num("ScreenMaxX", s.ScreenMaxX);
        num("ScreenMaxY", s.ScreenMaxY);
        text("PortAccess", std::string(machine::PortAccessName(s.PortAccess)));
        num("MinStepPeriod", s.MinStepPeriod);
        path("ProgramFolder", s.ProgramFolder);
        path("SettingsPath", s.SettingsPath);
        num("PortAddress", s.LptBase);
        flag("PortUnknown", s.LptUnknown);
        flag("EndSwitchesInMotion", s.EndSwitchesInMotion);
        flag("HomeSwitches", s.HomeSwitches);
        num("MaterialIndex", s.MaterialIndex);
        text("MaterialName", s.MaterialName);
        num("MinSpeed", s.MinSpeed);
        num("CardBase", s.CardBase);
        num("UartBase", s.UartBase);
        return 0;
    }

    ProgramLoadOptions LoadOptions() const
    {
        ProgramLoadOptions lo;
        lo.currentLanguage = m_lang;
        lo.vocabularyFolder = m_folder;
        return lo;
    }

    // Opens a program as the editor does; false (and the reason printed)
    // when it cannot be read.
    bool OpenFile(const std::string& path, OpenResult& r)
    {
        r = OpenProgram(path, LoadOptions());
        if (r.ok) {
            if (!r.program.missingVocabulary.empty()) {
                m_err << "rumacad-cli: " << OneLine(VocabularyWarning(r.program.missingVocabulary, r.program.vocabulary))
                      << "\n";
                if (r.program.vocabulary.status != VocabularyLoad::Missing)
                    return false;
            }
            return true;
        }
        ReadError(r.message, path, r.reason);
        return false;
    }

    int Open(const Options& o)
    {
        OpenResult r;
        if (!OpenFile(o.file, r))
            return 2;
        PrintLines(r.program.lines, o.raw);
        return 0;
    }

    int Save(const Options& o)
    {
        if (o.user.empty() || o.group.empty())
            return Usage("save needs --user and --group");
        SaveOptions so;
        so.language = m_lang;
        auto user = common::Utf8ToCp1252(o.user);
        auto group = common::Utf8ToCp1252(o.group);
        if (!user || !group)
            return Usage("user and group must be Windows-1252 text");
        so.user = *user;
        so.group = *group;
        so.picture = o.picture;
        so.untitledPictureName = Vocabulary().defaultPictureName;
        OpenResult r;
        if (!OpenFile(o.file, r))
            return 2;
        SaveResult saved = SaveProgram(o.args[1], r.program.lines, so);
        if (!saved.ok)
            return FileError(Said(saved.message, {o.args[1], saved.reason}));
        if (saved.pictureLineSkipped)
            m_err << "rumacad-cli: the picture path " << saved.picturePath
                  << " has no Windows-1252 form; the program was saved without a picture line\n";
        return 0;
    }

    int ImportLintraCmd(const Options& o)
    {
        LintraImport r = ImportLintra(o.file, Vocabulary());
        if (r.ok) {
            PrintLines(r.lines, o.raw);
            return 0;
        }
        switch (r.message) {
        case TextLintraOutOfRange:
            m_err << "rumacad-cli: " << Said(r.message, {std::to_string(r.badLine)}) << "\n";
            return 1;
        case TextLintraNothing:
            m_err << "rumacad-cli: " << Said(r.message, {o.file}) << "\n";
            return 1;
        case TextProgramTooLarge:
            return FileError(Said(r.message, {o.file, std::to_string(kMaxProgramBytes >> 20)}));
        default:
            return FileError(Said(TextProgramUnreadable, {o.file, r.reason}));
        }
    }

    int Translate(const Options& o)
    {
        if (o.from.empty() || o.to.empty())
            return Usage("translate needs --from and --to");
        TranslateResult t = TranslateProgram(m_lines, o.from, o.to, m_folder);
        if (!t.ok)
            return FileError(VocabularyWarning(t.missingFile, t.vocabulary));
        PrintLines(m_lines, o.raw);
        return 0;
    }

    int Shift(const Options& o)
    {
        double d[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            std::string t = o.args[1 + i];
            for (char& c : t)
                if (c == ',')
                    c = '.';
            if (!ParseNumber(t, d[i]) || !std::isfinite(d[i]))
                return Usage("shift needs two numbers, not " + o.args[1 + i]);
        }
        if (int bad = ShiftProgram(m_lines, d[0], d[1], Vocabulary()); bad >= 0) {
            m_err << bad + 1 << ":1:0: " << Message(TextNotFinite, {std::to_string(bad + 1)}) << '\n';
            return 1;
        }
        PrintLines(m_lines, o.raw);
        return 0;
    }
    int Stream(const Options&) { return PrintProgramStream(m_lines, m_out); }
    // A termination signal during a cut (Ctrl+C, SIGTERM from a shutdown,
    // SIGHUP from a closed terminal, SIGQUIT) is taken like a stop key: the
    // run ends at its next look at the keys, with the outputs off. A second
    // one does not wait for that.
    static inline volatile std::sig_atomic_t s_interrupted = 0;

    class InterruptInput final : public machine::OperatorInput {
    public:
        machine::OperatorEvent Poll() override
        {
            return s_interrupted ? machine::OperatorEvent::OtherKey : machine::OperatorEvent::None;
        }
    };

    static void OnTermination(int sig)
    {
        if (s_interrupted) {
            machine::ForceAllOutputsOff();
            TraceWriter::FlushActive();
            _exit(128 + sig);
        }
        s_interrupted = sig;
    }

    // The cut's trace: formatted into a fixed buffer and written with
    // write(2), so that the writes a fatal signal forces still reach the
    // file from the signal handler.
    class TraceWriter {
    public:
        bool Open(const std::string& path)
        {
            m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                s_active.store(this);
            return m_fd >= 0;
        }
        ~TraceWriter() { Close(); }
        void Add(long long us, unsigned port, unsigned value)
        {
            if (m_fd < 0)
                return;
            if (m_used > sizeof m_buf - 64)
                Flush();
            m_used += Format(m_buf + m_used, us, port, value);
        }
        // False when a write failed.
        bool Close()
        {
            if (m_fd < 0)
                return m_ok;
            s_active.store(nullptr);
            Flush();
            if (::close(m_fd) != 0)
                m_ok = false;
            m_fd = -1;
            return m_ok;
        }
        static void FlushActive()
        {
            if (TraceWriter* t = s_active.load())
                t->Flush();
        }

    private:
        static size_t Format(char* out, long long us, unsigned port, unsigned value)
        {
            char digits[24];
            size_t n = 0;
            auto put = [&](unsigned long long v) {
                int k = 0;
                do {
                    digits[k++] = static_cast<char>('0' + v % 10);
                    v /= 10;
                } while (v);
                while (k)
                    out[n++] = digits[--k];
            };
            if (us < 0) {
                out[n++] = '-';
                us = -us;
            }
            put(static_cast<unsigned long long>(us));
            out[n++] = ',';
            put(port);
            out[n++] = ',';
            put(value);
            out[n++] = '\n';
            return n;
        }
        void Flush()
        {
            size_t done = 0;
            while (done < m_used) {
                ssize_t w = ::write(m_fd, m_buf + done, m_used - done);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    m_ok = false;
                    break;
                }
                done += static_cast<size_t>(w);
            }
            m_used = 0;
        }
        static inline std::atomic<TraceWriter*> s_active{nullptr};
        int m_fd = -1;
        bool m_ok = true;
        char m_buf[1 << 16];
        size_t m_used = 0;
    };

    // The termination signals for the time of a cut; the old handlers come back after it.
    class TerminationScope {
    public:
        TerminationScope()
        {
            s_interrupted = 0;
            struct sigaction stop {};
            stop.sa_handler = OnTermination;
            sigemptyset(&stop.sa_mask);
            for (size_t i = 0; i < kSignals.size(); ++i)
                sigaction(kSignals[i], &stop, &m_previous[i]);
        }
        ~TerminationScope()
        {
            for (size_t i = 0; i < kSignals.size(); ++i)
                sigaction(kSignals[i], &m_previous[i], nullptr);
        }

    private:
        static constexpr std::array<int, 4> kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
        std::array<struct sigaction, 4> m_previous{};
    };

    static std::string Mm(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", v);
        return buf;
    }

    int Cut(const Options& o)
    {
        using namespace ruma::machine;
        TSettings settings;
        SettingsReadOptions ro;
        ro.programFolder = m_folder;
        ro.settingsFile = o.settings;
        SettingsReadResult read = ReadSettings(settings, ro);
        if (!read.ok() && !(o.settings.empty() && read.status == SettingsReadStatus::Missing)) {
            m_err << "rumacad-cli: cannot read the settings file " << read.file
                  << (read.reason.empty() ? std::string() : ": " + read.reason) << "\n";
            return 2;
        }

        std::vector<std::string> lines;
        if (o.asIs) {
            lines = m_lines;
            Vocabulary().SetProcedureNames(CollectProcedureNames(lines, Vocabulary()));
        } else {
            if (!Prepare(lines))
                return 1;
            CutProgram cp = PrepareCutProgram(lines, Vocabulary(), m_origins);
            if (cp.error) {
                TProg prog;
                m_err << cp.error.line + 1 << ":1:0: " << RunErrorMessage(cp.error, prog) << '\n';
                return 1;
            }
            lines = std::move(cp.lines);
            m_origins = std::move(cp.origins);
        }

        // A path beyond the working area would drive the wire into the
        // machine's frame.
        if (!o.force) {
            PathBounds b = BoundsOfProgram(lines, Vocabulary());
            if (!InsideWorkArea(b, settings.MachineWidth, settings.MachineHeight)) {
                m_err << "rumacad-cli: "
                      << Said(TextOutsideWorkArea, {Mm(settings.MachineWidth), Mm(settings.MachineHeight), Mm(b.minX),
                                                    Mm(b.maxX), Mm(b.minY), Mm(b.maxY)})
                      << " (--force cuts it all the same)\n";
                return 1;
            }
        }

        std::unique_ptr<StepClock> clock;
        if (o.noWait)
            clock = std::make_unique<SimClock>();
        else
            clock = std::make_unique<MonotonicClock>();
        // The simulation runs on any workstation; real hardware only where
        // machine operation is switched on.
        if (settings.PortAccess != PortAccessMode::Sim && !settings.ProductionMode) {
            m_err << "rumacad-cli: " << OneLine(MachineErrorText({TextProductionOff, {}})) << "\n";
            return 1;
        }
        PortAccess access = OpenPortAccess(settings, clock.get());
        if (access.error) {
            m_err << "rumacad-cli: " << OneLine(MachineErrorText(access.error)) << "\n";
            return 1;
        }

        TraceWriter trace;
        if (!o.trace.empty() && !trace.Open(o.trace)) {
            m_err << "rumacad-cli: cannot write the trace file " << o.trace << "\n";
            return 2;
        }
        const Nanos t0 = clock->Now();
        const bool tracing = !o.trace.empty();
        TracingPort port(*access.port, *clock, [&](Nanos t, std::uint16_t p, std::uint8_t v) {
            if (tracing)
                trace.Add((t - t0) / 1000, p, v);
        });

        InstallFatalHandlers();
        SetAfterForcedOff(&TraceWriter::FlushActive);
        InterruptInput input;
        StepEngine engine(settings, port, *clock, input);
        engine.SetPauseHandler([&](const std::string& text) {
            m_err << OneLine(text) << "\n";
            m_err.flush();
            if (!o.noWait && isatty(STDIN_FILENO)) {
                std::string answer;
                std::getline(std::cin, answer);
            }
        });
        CutRun run(engine);
        TProg prog = Load(lines);

        CutResult r;
        {
            TerminationScope terminationSignals;
            CutWorker worker(run, engine, !o.noWait);
            worker.StartCut(std::move(prog));
            worker.Join();
            r = worker.LastCut();
            if (!worker.MemoryLockFailure().empty())
                m_err << "rumacad-cli: " << OneLine(MachineErrorText({TextMemoryNotLocked, {worker.MemoryLockFailure()}}))
                      << "\n";
        }

        SetAfterForcedOff(nullptr);
        if (!trace.Close()) {
            m_err << "rumacad-cli: writing the trace file " << o.trace << " failed\n";
            return 2;
        }
        if (r.error)
            m_err << "rumacad-cli: " << OneLine(MachineErrorText(r.error)) << "\n";
        else if (r.cause == StopCause::Operator)
            m_err << "rumacad-cli: " << OneLine(MachineErrorText({TextStoppedByOperator, {}})) << "\n";
        else if (r.cause == StopCause::Emergency)
            m_err << "rumacad-cli: " << OneLine(MachineErrorText({TextStoppedByEmergency, {}})) << "\n";
        m_out << "{\"completed\":" << (r.completed ? "true" : "false") << ",\"steps\":[" << r.steps[0] << ','
              << r.steps[1] << "],\"writes\":" << port.Writes() << ",\"end\":[" << JsonNumber(r.endX) << ','
              << JsonNumber(r.endY) << "]}\n";
        return r.completed ? 0 : 1;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_folder;
    std::string m_lang = "de";
    machine::SettingsReadResult m_settingsRead;
    std::vector<std::string> m_lines;
    std::string m_text;  // the program as one text, when it is only prepared
    bool m_haveText = false;
    std::vector<std::int32_t> m_origins;  // of prepared lines, in m_lines
    NameWords m_words;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Cli cli(out, err);
    return cli.Run(args);
}

}  // namespace ruma::cli
