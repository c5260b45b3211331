/*
 * Runs one controller command over a serial device and reports it as JSON lines, or prints a
 * program's transfer bytes as hex without any device. Run looks the command up, checks its
 * arguments, opens the device and calls the matching method, which exchanges bytes through m_link
 * and ends in Line or Fail. Cut chains the other steps: send the program, check its length, start,
 * poll the progress, then wait for the controller to be idle. It shares m_name, which labels the
 * JSON lines, and m_lines, the program sent last, with SendFile. Signals reach the cut only
 * through g_interrupted, which its loops look at between exchanges.
 */
#include "commands.h"

#include "common/fields.h"
#include "common/inifile.h"
#include "jsonout.h"
#include "programinput.h"
#include "machine/controllerlink.h"
#include "machine/cutprogress.h"
#include "machine/serialtransport.h"
#include "script/programfile.h"

#include <array>

#include <atomic>
#include <charconv>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>

namespace ruma::cli {

namespace {

using namespace ruma::machine;

// Poll period of the cut, as the progress dialog's timer.
constexpr int kCutPollMs = 250;

// Set by the signal handler and read by the cut's loops and by the link's cancelled callback.
// InterruptScope clears it, so a value from an earlier cut does not stop the next one.
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

// Ctrl+C (or a shutdown's SIGTERM, a closed terminal's SIGHUP) during a
// cut stops the controller instead of leaving it cutting, also in the
// middle of the transfer; a second one ends the program at once.
class InterruptScope {
public:
    InterruptScope()
    {
        // Cleared before the handlers go in; the other way round, a signal arriving in between
        // would be wiped out and the cut would go on.
        g_interrupted = false;
        struct sigaction sa {};
        sa.sa_handler = OnInterrupt;
        // The kernel puts the default action back once the handler has been entered, which is how
        // a repeated signal ends the program. This holds for each signal number by itself: after a
        // Ctrl+C, the first SIGTERM still goes to OnInterrupt. SA_RESTART is not set, so a
        // blocking system call may return early with EINTR.
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &sa, &m_old[i]);
    }
    // Puts back the actions saved by the constructor. m_old is indexed like kSignals, so both
    // loops must run over the same array in the same order.
    ~InterruptScope()
    {
        for (size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }
    // A copy would restore the saved actions a second time, while the original scope is still
    // meant to hold its handlers.
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> m_old{};
};

// Formats n bytes as a JSON array of decimal numbers: the bytes 1 and 255 give [1,255], and n = 0
// gives []. The caller must have n readable bytes at b.
std::string Bytes(const std::uint8_t* b, int n)
{
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::to_string(b[i]);
    return s + "]";
}

// With the checks of opening a program (no device, pipe or huge file).
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& reason)
{
    script::ProgramLines r = script::ReadProgramLines(path);
    if (!r.ok) {
        // The general text comes first and is replaced below for the cases that have a clearer
        // wording. On failure lines keeps its old content, and only reason is set.
        reason = "cannot read the program file " + path + (r.reason.empty() ? std::string() : ": " + r.reason);
        if (r.message == TextId::ProgramNotText)
            reason = "the file " + path + " is no program: it holds binary data";
        else if (r.message == TextId::ProgramTooManyLines || r.message == TextId::ProgramTooLarge)
            reason = "the file " + path + " is too large for a program";
        return false;
    }
    lines = std::move(r.lines);
    return true;
}

class ControllerCommand {
public:
    // The link gets its own serial transport and clock here, but no device is opened until Run has
    // checked the arguments.
    ControllerCommand(std::ostream& out, std::ostream& err)
        : m_out(out), m_err(err), m_link(std::make_unique<SerialTransport>(), std::make_unique<EventLoopClock>())
    {
    }

    // args: CMD and its argument.
    int Run(const std::string& device, const std::vector<std::string>& args)
    {
        // Each name maps to its method and the number of arguments it takes; -1 stands for an
        // optional single argument, as in "speed" to read and "speed 250" to set. A new command
        // needs only an entry here and a method without parameters that returns the exit status.
        static const std::map<std::string, std::pair<int (ControllerCommand::*)(), int>> commands = {
            {"ping", {&ControllerCommand::Ping, 0}},     {"status", {&ControllerCommand::Status, 0}},
            {"length", {&ControllerCommand::Length, 0}}, {"progress", {&ControllerCommand::ProgressCmd, 0}},
            {"start", {&ControllerCommand::Start, 0}},   {"stop", {&ControllerCommand::Stop, 0}},
            {"home", {&ControllerCommand::Home, 0}},     {"speed", {&ControllerCommand::Speed, -1}},
            {"send", {&ControllerCommand::Send, 1}},     {"cut", {&ControllerCommand::Cut, 1}},
        };
        // args must hold at least the command name. The name is stored before the lookup because
        // Line and Fail print it.
        m_name = args[0];
        auto it = commands.find(m_name);
        if (it == commands.end())
            return Usage("unknown controller command " + m_name);
        const int want = it->second.second;
        const int have = static_cast<int>(args.size()) - 1;
        if ((want >= 0 && have != want) || (want < 0 && have > 1))
            return Usage(m_name + (want == 1 ? " needs a program file" : " takes no further arguments"));
        m_args.assign(args.begin() + 1, args.end());
        // Opened only after the usage checks, so a mistyped command never touches the device. A
        // device that cannot be opened exits with 2 like a usage error, while a failed exchange
        // later exits with 1.
        if (LinkResult r = m_link.OpenDevice(device); !r.ok())
            return Fail(r, 2);
        return (this->*(it->second.first))();
    }

private:
    int Usage(const std::string& why)
    {
        m_err << "rumacad-cli: " << why << " (see rumacad-cli --help)\n";
        return 2;
    }

    // Prints one JSON object on a line. fields must already be encoded members without a leading
    // comma, such as "value":12, and may be empty.
    void Line(const std::string& fields, bool ok = true)
    {
        m_out << "{\"command\":" << JsonString(m_name) << ",\"ok\":" << (ok ? "true" : "false")
              << (fields.empty() ? "" : ",") << fields << "}\n";
        // Flushed line by line so that a program reading the pipe sees "send" and "start" while
        // the cut is still running.
        m_out.flush();
    }

    // Prints the failure as a JSON line and hands the exit status back, so that callers can report
    // and leave in one return statement.
    int Fail(const LinkResult& r, int status = 1)
    {
        Line("\"error\":" + JsonString(LinkMessage(r)), false);
        return status;
    }

    // An exchange that must bring n bytes back; prints the failure if not.
    bool Ask(std::uint8_t code, int n)
    {
        // Command returns the number of bytes received or a negative code. A reply shorter than n
        // counts as no answer, so callers may read n bytes from Reply() after true.
        const int got = m_link.Command(code, n);
        if (got == n)
            return true;
        Fail(got == kExchangePortFailed ? LinkResult{TextId::LinkPortFailed, {m_link.Transport().LastError()}}
                                        : LinkResult{TextId::LinkNoAnswer, {}});
        return false;
    }

    // Points into the link's receive buffer, so use or copy the bytes before the next exchange.
    const std::uint8_t* Reply() const { return m_link.ReceiveBuffer().data(); }

    int Ping()
    {
        const int got = m_link.Command(CmdPing, kPingReply);
        // Unlike Ask, this accepts a reply of any length above zero, as long as its first byte is
        // 1; the bytes that did arrive are then printed.
        if (got <= 0 || Reply()[0] != 1)
            return Fail(got == kExchangePortFailed
                            ? LinkResult{TextId::LinkPortFailed, {m_link.Transport().LastError()}}
                            : LinkResult{TextId::LinkNoAnswer, {}});
        Line("\"reply\":" + Bytes(Reply(), got));
        return 0;
    }

    int Status()
    {
        if (!Ask(CmdStatus, kStatusReply))
            return 1;
        const std::uint8_t* r = Reply();
        Line("\"reply\":" + Bytes(r, kStatusReply) + ",\"version\":\"" + std::to_string(r[1]) + "." +
             std::to_string(r[2]) + "\",\"busy\":" + (r[kStatusBusyByte] ? "true" : "false"));
        return 0;
    }

    // Shared by length and progress: asks for a kValueReply-byte answer, decodes it with
    // ReplyValue and refuses numbers that cannot be a record count.
    int Value(std::uint8_t code)
    {
        if (!Ask(code, kValueReply))
            return 1;
        const std::int32_t v = ReplyValue(std::span(Reply(), kValueReply));
        // A count of records below 0 or beyond any program is no reading.
        if (!PlausibleRecordCount(v))
            return Fail({TextId::LinkImplausible, {std::to_string(v)}});
        Line("\"value\":" + std::to_string(v));
        return 0;
    }
    int Length() { return Value(CmdLength); }
    int ProgressCmd() { return Value(CmdProgress); }

    // Shared by start, stop and home. Only the length of the acknowledgement is checked; its bytes
    // are printed for the caller to judge.
    int Ack(std::uint8_t code)
    {
        if (!Ask(code, kAckReply))
            return 1;
        Line("\"reply\":" + Bytes(Reply(), kAckReply));
        return 0;
    }
    int Start() { return Ack(CmdStart); }
    int Stop() { return Ack(CmdStop); }
    int Home() { return Ack(CmdHome); }

    int Speed()
    {
        // Without an argument the speed is read, and a negative result is reported as no answer;
        // with one it is set.
        if (m_args.empty()) {
            const int v = m_link.ReadSpeed();
            if (v < 0)
                return Fail({TextId::LinkNoAnswer, {}});
            Line("\"value\":" + std::to_string(v));
            return 0;
        }
        int v = -1;
        const std::string& text = m_args[0];
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "12x" stops before the end, a leading "+" is not
        // accepted by from_chars, and "70000" parses but does not fit 16 bits. 250 means 25.0
        // mm/s.
        if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 0xFFFF)
            return Usage("speed needs a whole number of tenths of mm/s from 0 to 65535");
        if (!m_link.SetSpeed(v))
            return Fail({TextId::LinkNoAnswer, {}});
        Line("\"set\":" + std::to_string(v));
        return 0;
    }

    // Sends the program of the file; prints the send line.
    int SendFile()
    {
        std::vector<std::string> lines;
        std::string reason;
        if (!ReadLines(m_args[0], lines, reason)) {
            m_err << "rumacad-cli: " << reason << "\n";
            return 2;
        }
        // Kept for Cut, which works out the records again from the same lines to compare their
        // count with the controller's.
        m_lines = lines;
        const std::string name = m_name;
        // The transfer is reported as "send" also when it is part of a cut; the caller's name is
        // put back before returning, on success and on failure alike.
        m_name = "send";
        LinkResult r = m_link.SendProgram(lines);
        int status = 0;
        if (!r.ok()) {
            status = Fail(r);
        } else {
            Line("\"records\":" + std::to_string(m_link.LastRecordCount()) +
                 ",\"bytes\":" + std::to_string(PrepareTransfer(lines).stream.size()));
        }
        m_name = name;
        return status;
    }

    int Send() { return SendFile(); }

    // Redraws the bar in place with a carriage return, so whatever ends the cut must write a
    // newline first. 50 of 200 gives 10 of 40 marks and 25%. position must lie between 0 and
    // total, because kWidth - filled becomes a string length. The products are taken in long long
    // so that large counts do not overflow, and a total of 0 draws a full bar.
    void Bar(int position, int total)
    {
        constexpr int kWidth = 40;
        const int filled = total > 0 ? static_cast<int>(static_cast<long long>(position) * kWidth / total) : kWidth;
        const int percent = total > 0 ? static_cast<int>(static_cast<long long>(position) * 100 / total) : 100;
        m_err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '-') << "] " << percent << "% "
              << position << "/" << total << std::flush;
    }

    int Cut()
    {
        InterruptScope interrupt;
        // Lets the link see an interrupt during its own work, such as the transfer, and not just
        // between the steps of this method.
        m_link.cancelled = [] { return g_interrupted.load(); };
        // Clears the callback on each way out. It is declared after interrupt and so destroyed
        // first: the callback is gone before the old signal actions return.
        struct Reset {
            ControllerLink& link;
            ~Reset() { link.cancelled = nullptr; }
        } reset{m_link};
        if (int status = SendFile()) {
            // Stopped during the transfer: the controller holds no whole
            // program and runs nothing; a stop byte now would only be taken
            // for program data. It drops the torn program by itself.
            if (g_interrupted)
                return CutEnd("stopped", 0, 0, 1);
            return status;
        }
        // The transfer has succeeded by now, so the controller holds a whole program and a stop is
        // sent, unlike in the branch above. The empty progress stands in because no cut has begun.
        if (g_interrupted)
            return Interrupted(CutProgress());
        const int total = m_link.ProgramLength();
        // -1 is a controller that did not answer; other negative values are an answer that cannot
        // be a count.
        if (total < 0)
            return Fail(total == -1 ? LinkResult{TextId::LinkSilent, {}} : LinkResult{TextId::LinkImplausible, {"?"}});
        if (total == 0)
            return Fail({TextId::NothingToCut, {}});
        const std::vector<ProgramRecord> records = PrepareTransfer(m_lines).records;
        // The count was checked after the transfer; another one now is a
        // damaged reply.
        if (static_cast<std::size_t>(total) != records.size())
            return Fail({TextId::LinkImplausible, {std::to_string(total)}});
        // The pace of the machine bounds how far a reading may have come.
        const int speed = m_link.ReadSpeed();

        // The start exchange is reported under its own name, including a failure printed by Ask.
        // The name goes back to "cut" after the line.
        m_name = "start";
        if (!Ask(CmdStart, kAckReply))
            return 1;
        Line("\"reply\":" + Bytes(Reply(), kAckReply) + ",\"total\":" + std::to_string(total));
        m_name = "cut";

        CutProgress progress;
        progress.SetTotal(total);
        const std::vector<double> starts = RecordStartsMm(records);
        // The speed counts tenths of mm/s, so 500 is 50 mm/s. If it was not readable or is 0, no
        // pace is set and progress readings are not held against the clock.
        const double mmPerSecond = speed > 0 ? speed / 10.0 : 0;
        if (mmPerSecond > 0)
            progress.SetPace(starts, mmPerSecond, m_link.Clock().NowMs());
        Bar(0, total);
        while (progress.State() == CutProgress::Outcome::Running) {
            m_link.Clock().Pause(kCutPollMs);
            // Looked at after each pause, so an interrupt waits for about one poll period at most
            // before the stop goes out, plus an exchange already under way.
            if (g_interrupted)
                return Interrupted(progress);
            progress.Tick(m_link.ReadProgress(), m_link.Clock().NowMs());
            Bar(progress.Position(), total);
        }
        if (progress.State() == CutProgress::Outcome::LinkLost) {
            m_err << "\n";
            return CutEnd("lost", progress.Position(), total, 1, LinkMessage({TextId::CutLinkLost, {}}));
        }
        if (progress.State() == CutProgress::Outcome::LinkFault)
            return Faulted(progress, progress.Fault());
        // The last record is being cut; done is when the controller is idle,
        // which it must be once that record can have been cut.
        const double lastMm = starts.size() >= 2 ? starts.back() - starts[starts.size() - 2] : 0;
        // Half as long again as the last distance takes, plus 5 seconds: 100 mm at 50 mm/s takes 2
        // s, which gives 3000 + 5000 = 8000 ms. Without a known speed the limit is a flat minute.
        const std::int64_t busyLimitMs =
            mmPerSecond > 0 ? static_cast<std::int64_t>(lastMm / mmPerSecond * 1500.0) + 5000 : 60000;
        IdleWatch idle(m_link.Clock().NowMs(), CutProgress::kMaxMissedPolls * kCutPollMs, busyLimitMs);
        for (;;) {
            if (g_interrupted)
                return Interrupted(progress);
            const int got = m_link.Command(CmdStatus, kStatusReply);
            // Negative codes are clamped to an empty reply, since cast to size_t they would become
            // an enormous length. A failed port is passed on separately, so it differs from mere
            // silence.
            const IdleWatch::Outcome o = idle.Feed(std::span(Reply(), static_cast<std::size_t>(std::max(got, 0))),
                                                   got == kExchangePortFailed, m_link.Clock().NowMs());
            if (o == IdleWatch::Outcome::Idle)
                break;
            if (o == IdleWatch::Outcome::LinkLost) {
                m_err << "\n";
                return CutEnd("lost", progress.Position(), total, 1, LinkMessage({TextId::CutLinkLost, {}}));
            }
            if (o == IdleWatch::Outcome::LinkFault)
                return Faulted(progress, idle.Fault());
            m_link.Clock().Pause(kCutPollMs);
        }
        Bar(total, total);
        m_err << "\n";
        return CutEnd("done", total, total, 0);
    }

    // Replies that cannot be true: the machine may be cutting anything, so
    // it is stopped, and the user is told that the link is damaged.
    int Faulted(const CutProgress& progress, const LinkResult& why)
    {
        // Ends the progress bar's line, which has no newline of its own, before anything else is
        // written.
        m_err << "\n";
        const bool confirmed = m_link.StartStop(false);
        std::string message = LinkMessage({TextId::CutLinkFault, {LinkMessage(why)}});
        if (!confirmed)
            message = common::JoinText(message, LinkMessage({TextId::CutStopUnconfirmed, {}}));
        return CutEnd("fault", progress.Position(), progress.Total(), 1, message);
    }

    // Sends the stop and reports "stopped" with exit status 1. The error text is added only if the
    // controller did not confirm the stop, as the machine may then still be moving.
    int Interrupted(const CutProgress& progress)
    {
        m_err << "\n";
        const bool confirmed = m_link.StartStop(false);
        return CutEnd("stopped", progress.Position(), progress.Total(), 1,
                      confirmed ? std::string() : LinkMessage({TextId::CutStopUnconfirmed, {}}));
    }

    // Prints the closing line of a cut. The name is set again because an interrupted transfer or
    // another early end may leave a different one, and "ok" is true only for status 0.
    int CutEnd(const char* result, int position, int total, int status, const std::string& error = {})
    {
        m_name = "cut";
        Line("\"result\":\"" + std::string(result) + "\",\"progress\":" + std::to_string(position) +
                 ",\"total\":" + std::to_string(total) + (error.empty() ? "" : ",\"error\":" + JsonString(error)),
             status == 0);
        return status;
    }

    std::ostream& m_out;
    std::ostream& m_err;
    ControllerLink m_link;
    std::string m_name;
    std::vector<std::string> m_args;
    std::vector<std::string> m_lines;  // the program sent last
};

}  // namespace

// Prints the bytes a transfer would send, with no device involved. Exit status 2 means the file
// could not be read, 1 that the program cannot be transferred.
int RunStreamCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    PreparedTransfer p = PrepareTransfer(in.Lines());
    if (!p.ok()) {
        out << p.error.line << ":1:0: " << TransferErrorMessage(p.error) << '\n';
        return 1;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // Two digits and a space for each byte, so the text grows without reallocating.
    text.reserve(p.stream.size() * 3);
    for (size_t i = 0; i < p.stream.size(); ++i) {
        if (i)
            text += ' ';
        // High half first, then the low half: 0x4F becomes "4f".
        text += kHex[p.stream[i] >> 4];
        text += kHex[p.stream[i] & 0xF];
    }
    out << text << '\n';
    return 0;
}

// The device comes from the option; the positional words are the command name and its argument,
// and Run needs at least the name.
int RunControllerCommand(const CommandArgs& args, const ProgramContext&, std::ostream& out, std::ostream& err)
{
    ControllerCommand c(out, err);
    return c.Run(args.Value("--device"), args.positional);
}

}  // namespace ruma::cli
