#include "cli.h"

#include "common/inifile.h"
#include "common/programfolder.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "jsonout.h"
#include "machine/cutprogram.h"
#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"
#include "machine/portaccess.h"
#include "machine/settingsfile.h"
#include "machine/tracingport.h"
#include "script/interpreter.h"
#include "script/parser.h"

#include <QString>
#include <csignal>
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
    "Usage: rumacad-cli [--home DIR] [--lang CODE] COMMAND FILE [OPTIONS]\n"
    "\n"
    "RumaScript programs without windows. FILE is read as Windows-1252 text;\n"
    "output is UTF-8.\n"
    "\n"
    "Commands:\n"
    "  check FILE        check the program; on the first error print\n"
    "                    LINE:COL:LEN: MESSAGE and exit 1\n"
    "  expand FILE       print the program with its repeat loops expanded\n"
    "  run FILE          run the program; one JSON object per path element\n"
    "                    (--as-is: no check or expansion, the lines as they stand)\n"
    "  absolute FILE     print the program rewritten into absolute commands\n"
    "  merge FILE        print the program with like commands merged\n"
    "  long FILE         print every line with long command words\n"
    "  short FILE        print every line with short command words\n"
    "  length FILE       print the path length and extents as JSON\n"
    "  cut FILE          cut the program on the machine of the settings (the\n"
    "                    simulated one unless PORTACCESS says otherwise); the\n"
    "                    program is prepared as the main window's cut prepares it\n"
    "                    (--as-is: the lines as they stand). Prints one JSON line\n"
    "                    {\"completed\":..,\"steps\":[x,y],\"writes\":N,\"end\":[x,y]}\n"
    "                    (motor steps per axis, port writes, engine position in\n"
    "                    steps); exit 1 when the cut did not complete. Ctrl+C\n"
    "                    stops it like a stop key.\n"
    "      --settings INI  settings file (default: the program folder's)\n"
    "      --no-wait       make the steps without waiting for their time\n"
    "      --trace CSV     write t_us,port,value for every port write\n"
    "\n"
    "Options:\n"
    "  --home DIR        program folder (vocabulary, translation store);\n"
    "                    default $RUMACAD_HOME or the bundled data\n"
    "  --lang CODE       language of the command words (default de)\n"
    "  --help, --version\n"
    "\n"
    "Arc outlines are computed in a fixed view of 10 pixels per millimetre with\n"
    "the origin at the bottom-left, as no drawing window is present.\n"
    "\n"
    "Exit status: 0 success, 1 the program is refused, 2 usage or file errors.\n";

struct Options {
    std::string home;
    std::string lang = "de";
    std::string command;
    std::string file;
    bool asIs = false;
    std::string settings;
    std::string trace;
    bool noWait = false;
};

// One line for standard error: line breaks of joined texts become blanks.
std::string OneLine(std::string s)
{
    std::string out;
    for (char c : s) {
        if (c == '\r')
            continue;
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

std::string Utf8(std::string_view cp1252) { return common::Cp1252ToUtf8(cp1252); }

std::string Message(int number, const std::vector<std::string>& args = {})
{
    QString text = common::Text(number);
    for (const std::string& a : args)
        text = text.arg(QString::fromStdString(a));
    return text.toStdString();
}

std::string RunErrorMessage(const RunError& e, const TProg& prog)
{
    std::string line = std::to_string(e.line + 1);
    if (e.message == TextTooManyCommands)
        return Message(e.message, {std::to_string(prog.MaxCommands), line});
    return Message(e.message, {line});
}

int ExpandErrorText(int err)
{
    switch (err) {
    case ExpandNoEnd: return TextRepeatWithoutEnd;
    case ExpandCountAbove999: return TextCountAbove999;
    default: return TextCountNotWhole;
    }
}

class Cli {
public:
    Cli(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    int Run(const std::vector<std::string>& args)
    {
        Options o;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                m_out << kUsage;
                return 0;
            }
            if (a == "--version") {
                m_out << "rumacad-cli " << RUMA_VERSION << "\n";
                return 0;
            }
            if (a == "--home" || a == "--lang" || a == "--settings" || a == "--trace") {
                if (i + 1 >= args.size())
                    return Usage("option " + a + " needs a value");
                (a == "--home" ? o.home : a == "--lang" ? o.lang : a == "--settings" ? o.settings : o.trace) =
                    args[++i];
            } else if (a == "--as-is") {
                o.asIs = true;
            } else if (a == "--no-wait") {
                o.noWait = true;
            } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
                return Usage("unknown option " + a);
            } else if (o.command.empty()) {
                o.command = a;
            } else if (o.file.empty()) {
                o.file = a;
            } else {
                return Usage("too many arguments");
            }
        }
        if (o.command.empty())
            return Usage("no command given");
        static const std::map<std::string, int (Cli::*)(const Options&)> commands = {
            {"check", &Cli::Check},   {"expand", &Cli::Expand}, {"run", &Cli::RunProgram},
            {"absolute", &Cli::Absolute}, {"merge", &Cli::Merge}, {"long", &Cli::Long},
            {"short", &Cli::Short},   {"length", &Cli::Length}, {"cut", &Cli::Cut}};
        auto it = commands.find(o.command);
        if (it == commands.end())
            return Usage("unknown command " + o.command);
        if (o.file.empty())
            return Usage(o.command + " needs a program file");
        if (o.asIs && o.command != "run" && o.command != "cut")
            return Usage("--as-is only applies to run and cut");
        if ((o.noWait || !o.settings.empty() || !o.trace.empty()) && o.command != "cut")
            return Usage("--settings, --no-wait and --trace only apply to cut");
        if (int rc = Setup(o))
            return rc;
        if (!ReadProgram(o.file))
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
        m_folder = common::ResolveProgramFolder(o.home);
        const std::string store = m_folder + "rumacad-fl.abs";
        if (!common::OpenTranslations(QString::fromStdString(store))) {
            m_err << "rumacad-cli: " << OneLine(common::MissingTranslationsMessage(QString::fromStdString(store)).toStdString())
                  << "\n";
            return 2;
        }
        CommandTable& table = Vocabulary();
        const std::string vocab = m_folder + "ruma-" + o.lang + ".trt";
        if (!table.LoadCommandWords(vocab)) {
            m_err << "rumacad-cli: "
                  << OneLine(Message(13) + Utf8(vocab) + Message(12) + "\r\n" + Message(11)) << "\n";
        } else {
            table.LoadFileStrings(vocab);
        }
        auto cp = [](int n) { return common::Utf8ToCp1252(common::TextUtf8(n)).value_or(std::string()); };
        table.SetNumberPicture(cp(385));
        m_words.procedure = common::LowerAnsi(cp(TextProcedureWordStart));
        m_words.call = common::LowerAnsi(cp(TextCallWordStart));
        return 0;
    }

    bool ReadProgram(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            m_err << "rumacad-cli: cannot read the program file " << path << "\n";
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        if (in.bad()) {
            m_err << "rumacad-cli: reading the program file " << path << " failed\n";
            return false;
        }
        m_lines = common::SplitLines(ss.str());
        return true;
    }

    void PrintLines(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines)
            m_out << Utf8(l) << '\n';
    }

    void PrintCheckError(const ProgramCheck& c)
    {
        m_out << c.line + 1 << ':' << c.errPos + 1 << ':' << c.errLen << ": " << Message(c.message) << '\n';
    }

    // Checked, loops expanded, "," turned into "."; false (and the reason
    // printed) when the program is refused.
    bool Prepare(std::vector<std::string>& out)
    {
        PreparedProgram p = PrepareProgram(m_lines, Vocabulary(), m_words);
        if (!p.check.ok) {
            PrintCheckError(p.check);
            return false;
        }
        if (p.expandError != ExpandOk) {
            m_out << Message(ExpandErrorText(p.expandError)) << '\n';
            return false;
        }
        out = std::move(p.lines);
        return true;
    }

    static TProg Load(const std::vector<std::string>& lines)
    {
        TProg prog;
        for (const std::string& l : lines)
            prog.AddLine(l);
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
            m_out << Message(ExpandErrorText(e.err)) << '\n';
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
        TProg prog = Load(lines);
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
            m_out << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
            return 1;
        }
        return 0;
    }

    int Rewrite(bool absolute)
    {
        std::vector<std::string> lines;
        if (!Prepare(lines))
            return 1;
        TProg prog = Load(lines);
        Interpreter interp;
        RunError e = absolute ? interp.ToAbsolute(prog) : interp.MergeRun(prog);
        if (e) {
            m_out << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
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
        TProg prog = Load(lines);
        Interpreter interp;
        if (RunError e = interp.RunSilently(prog)) {
            m_out << e.line + 1 << ":1:0: " << RunErrorMessage(e, prog) << '\n';
            return 1;
        }
        double length = interp.TotalLength();
        Extents ext = interp.ComputeExtents();
        m_out << "{\"length\":" << JsonNumber(length) << ",\"maxX\":" << JsonNumber(ext.MaxX)
              << ",\"maxY\":" << JsonNumber(ext.MaxY) << "}\n";
        return 0;
    }

    // Ctrl+C during a cut: taken by the stepping thread at its next wait,
    // like a stop key.
    static inline volatile std::sig_atomic_t s_interrupted = 0;

    class InterruptInput final : public machine::OperatorInput {
    public:
        machine::OperatorEvent Poll() override
        {
            return s_interrupted ? machine::OperatorEvent::OtherKey : machine::OperatorEvent::None;
        }
    };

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
            CutProgram cp = PrepareCutProgram(lines);
            if (cp.error) {
                TProg prog;
                m_out << cp.error.line + 1 << ":1:0: " << RunErrorMessage(cp.error, prog) << '\n';
                return 1;
            }
            lines = std::move(cp.lines);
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

        std::ofstream trace;
        if (!o.trace.empty()) {
            trace.open(o.trace, std::ios::binary | std::ios::trunc);
            if (!trace) {
                m_err << "rumacad-cli: cannot write the trace file " << o.trace << "\n";
                return 2;
            }
        }
        const Nanos t0 = clock->Now();
        TracingPort port(*access.port, *clock, [&](Nanos t, std::uint16_t p, std::uint8_t v) {
            if (trace.is_open())
                trace << (t - t0) / 1000 << ',' << p << ',' << unsigned(v) << '\n';
        });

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

        s_interrupted = 0;
        struct sigaction stop {}, previous {};
        stop.sa_handler = [](int) { s_interrupted = 1; };
        sigemptyset(&stop.sa_mask);
        sigaction(SIGINT, &stop, &previous);
        CutWorker worker(run, engine, !o.noWait);
        worker.StartCut(std::move(prog));
        worker.Join();
        sigaction(SIGINT, &previous, nullptr);
        const CutResult& r = worker.LastCut();

        trace.close();
        if (!o.trace.empty() && !trace) {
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
    std::vector<std::string> m_lines;
    NameWords m_words;
};

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Cli cli(out, err);
    return cli.Run(args);
}

}  // namespace ruma::cli
