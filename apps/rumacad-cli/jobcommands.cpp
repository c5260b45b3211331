/*
 * Holds the two ends of the job protocol: a server that stores jobs in a folder and a client that
 * sends one program. The server reports each job through a callback on its own threads, which
 * shares the output stream with the main thread under a lock, while the main thread waits for a
 * signal. The client reads a file, converts the names to Windows-1252 and lets SendJob do the
 * exchange, then turns the stage reached and the reply into an exit status.
 */
#include "commands.h"

#include "messages.h"
#include "common/inifile.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "environment/programenvironment.h"
#include "production/jobclient.h"
#include "production/jobserver.h"
#include "script/programfile.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <ostream>
#include <pthread.h>
#include <sstream>

namespace ruma::cli {

namespace {

using namespace ruma::production;

// Checks length and digits first, so std::stoi sees at most 99999 and cannot throw; 65536 and
// above are then refused by value. 0 is accepted. On false, port is left as it was.
bool ParsePort(const std::string& text, std::uint16_t& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int p = std::stoi(text);
    if (p > 65535)
        return false;
    port = static_cast<std::uint16_t>(p);
    return true;
}

std::string Utf8(std::string_view s) { return common::Cp1252ToUtf8(s); }

// A field of a log line: the line is split at TABs and ends at a line break,
// so control bytes from the network are written as escapes (and "\" too,
// so that an escape in a name reads back as what came).
std::string LogField(std::string_view s)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // Where char is signed, the byte 0xC3 of a UTF-8 letter would be negative and count as a
        // control byte below 0x20. The unsigned copy lets it through unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\0': out += "\\0"; break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                // Two hex digits, high half first: byte 0x1B is written as \x1b.
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace

// Checks the options, blocks the stop signals, starts the server and sleeps until SIGINT or
// SIGTERM. Returns 0 after an orderly stop and 1 when the server cannot start.
int RunServeCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    std::string why;
    // The folder is made absolute and tidied as text only, so it need not exist yet: "a/../jobs"
    // becomes "jobs" under the current folder.
    const std::string folder = std::filesystem::absolute(args.Value("--jobs")).lexically_normal().string();
    if (folder.find(';') != std::string::npos || !common::Utf8ToCp1252(folder))
        return Usage(err, "the job folder's name must be Windows-1252 text without \";\"");
    // Every job would fail on a file in the folder's place; better not to
    // start than to acknowledge nothing.
    std::error_code ec;
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec))
        return Usage(err, "--jobs " + folder + " is not a folder");
    std::optional<std::uint16_t> port;
    // port stays without a value unless --port is given, which lets the configuration tell "not
    // given" from port 0. emplace creates the number for ParsePort to fill and is reached only
    // when the option is there.
    if (args.Has("--port") && !ParsePort(args.Value("--port"), port.emplace()))
        return Usage(err, "--port needs a number from 0 to 65535");
    std::string computer;
    if (args.Has("--computer")) {
        auto name = common::Utf8ToCp1252(args.Value("--computer"));
        if (!name || name->empty() || name->find_first_of("\r\n") != std::string::npos)
            return Usage(err, "--computer needs a name in Windows-1252 text");
        computer = *name;
    }
    // The same configuration as the main window's server, but for the
    // folder named here.
    const JobServerConfig cfg = context.environment->JobServerConfigFor(folder, port, args.Value("--bind"), computer);

    // Guards out between the server's threads and this one. It is declared before the server so
    // that it is destroyed after it, as the callback holds a reference to it.
    std::mutex outLock;
    JobServer server(cfg, [&](const JobEvent& e) {
        std::lock_guard<std::mutex> g(outLock);
        // Runs on the server's threads: no text is looked up here.
        if (e.stored) {
            out << "stored\t" << e.nr << '\t' << LogField(e.peer) << '\t' << LogField(Utf8(e.user)) << '\t'
                << LogField(Utf8(e.group)) << '\t' << LogField(Utf8(e.jobName)) << '\t' << LogField(e.file) << '\n';
        } else {
            std::string reason = e.refusalText;
            if (!e.reason.empty())
                reason += " (" + e.reason + ")";
            out << "refused\t" << LogField(e.peer) << '\t' << LogField(Utf8(e.user)) << '\t' << LogField(Utf8(e.group))
                << '\t' << LogField(Utf8(e.jobName)) << '\t' << LogField(reason) << '\n';
        }
        // Flushed after each event so that a program reading through a pipe sees the line at once.
        out.flush();
    });

    // The server's threads inherit the blocked signals, so only sigwait
    // below takes them.
    sigset_t stopSignals, previous;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before Start, because a thread takes its signal mask from its creator at the
    // moment it is created. The old mask is kept and put back on both ways out.
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
    if (!server.Start(&why)) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        err << "rumacad-cli: "
            << common::Text(TextId::JobServerNotStarted)
                   .replace(QStringLiteral("%1"), QString::fromStdString(why))
                   .toStdString()
            << "\n";
        return 1;
    }
    {
        // Jobs can arrive as soon as Start has returned, so this line needs the lock too.
        std::lock_guard<std::mutex> g(outLock);
        out << "listening on " << (cfg.bindAddress.empty() ? "0.0.0.0" : cfg.bindAddress) << ':' << server.port()
            << " as " << Utf8(common::LowerAnsi(cfg.computerName)) << ", jobs in " << folder << '\n';
        out.flush();
    }
    int sig = 0;
    // sigwait returns nonzero on an error, and then the wait is simply repeated.
    while (sigwait(&stopSignals, &sig) != 0) {}
    // The signals are still blocked here, so a second Ctrl+C cannot cut the stop short; it stays
    // pending until the old mask is restored.
    server.Stop();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    out << "stopped\n";
    out.flush();
    return 0;
}

// Sends one program file and reports the answer. Returns 0 when the reply is the known "received"
// text, 3 for another reply, 1 when the exchange broke off and 2 when the file cannot be read.
int RunSendCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const std::vector<std::string>& positional = args.positional;
    std::string host;
    std::uint16_t port = kJobPort;
    if (!SplitHostPort(positional[0], host, port) || host.empty())
        return Usage(err, "no host or port in " + positional[0]);
    JobClientLimits limits;
    if (args.Has("--timeout")) {
        const std::string t = args.Value("--timeout");
        // With at most four digits the value is 9999 or less, so neither stoi nor the
        // multiplication by 1000 below can overflow. stoi comes last because it would throw on an
        // empty or non-numeric text.
        if (t.empty() || t.size() > 4 || t.find_first_not_of("0123456789") != std::string::npos || std::stoi(t) < 1)
            return Usage(err, "--timeout needs a number of seconds");
        limits.replyMs = std::stoi(t) * 1000;
        // The timeout sets the reply limit outright but can only shorten the other two. With 2,
        // each is at most 2000 ms; a long timeout leaves them at their defaults.
        limits.greetingMs = std::min(limits.greetingMs, limits.replyMs);
        limits.connectMs = std::min(limits.connectMs, limits.replyMs);
    }
    const auto user = common::Utf8ToCp1252(args.Value("--user"));
    const auto group = common::Utf8ToCp1252(args.Value("--group"));
    if (!user || !group)
        return Usage(err, "user and group must be Windows-1252 text");
    const std::string& file = positional[1];
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream can succeed on Linux, so it is asked for separately.
    if (!in || std::filesystem::is_directory(file, ec)) {
        err << "rumacad-cli: cannot read the program file " << file << "\n";
        return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> lines = common::SplitLines(ss.str());
    // Older programs are DOS text; the editor would show them converted.
    if (common::LowerAscii(std::filesystem::path(file).extension().string()) == ".ksr")
        for (std::string& l : lines)
            l = script::KsrToWindows(l);
    std::string job;
    if (args.Has("--job")) {
        auto j = common::Utf8ToCp1252(args.Value("--job"));
        if (!j)
            return Usage(err, "the job name must be Windows-1252 text");
        job = *j;
    } else {
        // Without --job the name is built from the user and the file's name; "job" stands in when
        // the file name has no Windows-1252 form.
        job = JobNameFor(*user, common::Utf8ToCp1252(std::filesystem::path(file).filename().string()).value_or("job"));
    }

    const SendOutcome o = SendJob(host, port, *user, *group, job, lines, limits);
    // A failure at one of the first two stages means no greeting was received, so there is none to
    // print.
    if (o.failedAt != SendOutcome::Stage::Connect && o.failedAt != SendOutcome::Stage::Greeting)
        out << "greeting: " << Utf8(o.greeting) << "\n";
    switch (o.failedAt) {
    case SendOutcome::Stage::Connect:
        err << "rumacad-cli: cannot connect to " << host << ":" << port << ": " << o.reason << "\n";
        return 1;
    case SendOutcome::Stage::Greeting:
        err << "rumacad-cli: no greeting from " << host << ":" << port << ": " << o.reason << "\n";
        return 1;
    case SendOutcome::Stage::Send:
        err << "rumacad-cli: sending to " << host << ":" << port << " failed: " << o.reason << "\n";
        return 1;
    case SendOutcome::Stage::Reply:
        err << "rumacad-cli: no reply from " << host << ":" << port << ": " << o.reason << "\n";
        return 1;
    case SendOutcome::Stage::Done: break;
    }
    out << "reply: " << Utf8(o.reply) << "\n";
    // A job server whose windows are English replies in English.
    for (const QString& text :
         {common::Text(TextId::JobReceived),
          common::TextInStore(QString::fromStdString(context.folder + environment::kEnglishTextStore),
                              TextId::JobReceived)}) {
        // The reply is in Windows-1252, so each expected text is converted before comparing. An
        // empty text is passed over, as an empty reply would otherwise count as success.
        const auto received = common::Utf8ToCp1252(text.toStdString());
        if (!text.isEmpty() && received && o.reply == *received)
            return 0;
    }
    return 3;
}

}  // namespace ruma::cli
