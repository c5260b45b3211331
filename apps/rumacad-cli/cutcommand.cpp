// cut FILE: the program cut on the machine of the settings, on this
// workstation's port or the simulated one.
#include "commands.h"
#include "terminationscope.h"

#include "grblcut.h"
#include "jsonout.h"
#include "messages.h"
#include "programinput.h"
#include "machine/cutprogram.h"
#include "machine/cutrun.h"
#include "machine/cutworker.h"
#include "machine/monotonicclock.h"
#include "machine/outputguard.h"
#include "machine/portaccess.h"
#include "machine/settingsfile.h"
#include "machine/tracingport.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace ruma::cli {

namespace {

using namespace ruma::script;

// The cut's trace: formatted into a fixed buffer and written with
// write(2), so that the writes a fatal signal forces still reach the
// file from the signal handler.
class TraceWriter {
public:
    // Creates or empties the file and registers this writer as the one FlushActive reaches. There
    // is a single slot, so a second open writer would take the place of the first.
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
        // One line needs at most 43 bytes: 20 for the time with its sign, 10 for each unsigned
        // number, two commas and the newline. Keeping 64 bytes free therefore lets Format write
        // without checking.
        if (m_used > sizeof m_buf - 64)
            Flush();
        m_used += Format(m_buf + m_used, us, port, value);
    }
    // False when a write failed.
    bool Close()
    {
        if (m_fd < 0)
            return m_ok;
        // Unregistered before the last flush, so that a signal handler does not flush the same
        // buffer again or write to a closed descriptor. Calling Close twice is harmless: the
        // second call only returns the stored result.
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
    // Writes one line "microseconds,port,value" and returns its length; 1250, 888 and 3 give
    // "1250,888,3". Digits come out lowest first and are copied in reverse, and the do loop makes
    // a zero print as "0".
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
            // A write broken off by a signal is tried again, and a partial one continues from
            // done. After a real failure the buffered lines are dropped, so that Add has room
            // again, and Close reports the loss.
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

// A termination signal during a cut (Ctrl+C, SIGTERM from a shutdown,
// SIGHUP from a closed terminal, SIGQUIT) is taken like a stop key: the
// run ends at its next look at the keys, with the outputs off. A second
// one does not wait for that.
volatile std::sig_atomic_t g_interrupted = 0;

class InterruptInput final : public machine::OperatorInput {
public:
    // The flag is not used up by being read: after a signal each poll reports a key until
    // RunCutCommand clears it.
    machine::OperatorEvent Poll() override
    {
        return g_interrupted ? machine::OperatorEvent::OtherKey : machine::OperatorEvent::None;
    }
};

void OnTermination(int sig)
{
    if (g_interrupted) {
        // Outputs go off before the trace is written, because a slow disk must not delay that.
        // _exit skips destructors and stream buffers, which a signal handler must not run; the
        // status follows the shell's custom, so SIGTERM (15) gives 143.
        machine::ForceAllOutputsOff();
        TraceWriter::FlushActive();
        _exit(128 + sig);
    }
    g_interrupted = sig;
}

}  // namespace

// Reads program and settings, checks the work area, opens the port, and runs the cut on a worker
// with each port write passing through the trace. Returns 0 for a completed cut, 1 for one refused
// or not completed, and 2 for unreadable input, settings or a trace that failed.
int RunCutCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const std::string settingsFile = args.Value("--settings"), tracePath = args.Value("--trace");
    const bool noWait = args.Has("--no-wait");
    const bool asIs = args.Has("--as-is");
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], !asIs))
        return 2;

    using namespace ruma::machine;
    TSettings settings;
    SettingsReadOptions ro;
    ro.programFolder = context.folder;
    ro.settingsFile = settingsFile;
    SettingsReadResult read = ReadSettings(settings, ro);
    // A missing file is accepted only when none was named, and the cut then goes on with the
    // settings as they stand. A file named with --settings must be readable.
    if (!read.ok() && !(settingsFile.empty() && read.status == SettingsReadStatus::Missing)) {
        err << "rumacad-cli: cannot read the settings file " << read.file
            << (read.reason.empty() ? std::string() : ": " + read.reason) << "\n";
        return 2;
    }
    if (args.Has("--grbl") || settings.MachineType == MachineKind::GcodeController)
        return RunGrblCut(args, in, settings, out, err);

    std::vector<std::string> lines;
    if (asIs) {
        // The lines are taken out of in, so in.Lines() must not be relied on afterwards. The
        // procedure names are registered here because this branch does not go through PrepareCut.
        lines = std::move(in.Lines());
        Vocabulary().SetProcedureNames(CollectProcedureNames(lines, Vocabulary()));
    } else {
        if (!in.PrepareCut(lines))
            return 1;
    }
    // Checked before the port is opened, so a refused program causes no port access.
    if (RefusedOutsideWorkArea(args, lines, settings, err))
        return 1;

    // Declared before the port, the trace callback and the engine, which use it by pointer or
    // reference and so must be destroyed earlier.
    std::unique_ptr<StepClock> clock;
    if (noWait)
        clock = std::make_unique<SimClock>();
    else
        clock = std::make_unique<MonotonicClock>();
    // The simulation runs on any workstation; real hardware only where
    // machine operation is switched on.
    if (settings.PortAccess != PortAccessMode::Sim && !settings.ProductionMode) {
        err << "rumacad-cli: " << OneLine(MachineErrorText({TextId::ProductionOff, {}})) << "\n";
        return 1;
    }
    PortAccess access = OpenPortAccess(settings, clock.get());
    if (access.error) {
        err << "rumacad-cli: " << OneLine(MachineErrorText(access.error)) << "\n";
        return 1;
    }

    TraceWriter trace;
    if (!tracePath.empty() && !trace.Open(tracePath)) {
        err << "rumacad-cli: cannot write the trace file " << tracePath << "\n";
        return 2;
    }
    // Trace times count from here. The difference is in nanoseconds, and dividing by 1000 gives
    // the microseconds of the trace: 2,500,000 becomes 2500.
    const Nanos t0 = clock->Now();
    const bool tracing = !tracePath.empty();
    TracingPort port(*access.port, *clock, [&](Nanos t, std::uint16_t p, std::uint8_t v) {
        if (tracing)
            trace.Add((t - t0) / 1000, p, v);
    });

    InstallFatalHandlers();
    // Once the outputs have been forced off, the lines still in the buffer are written too, so the
    // trace includes the end of the run.
    SetAfterForcedOff(&TraceWriter::FlushActive);
    InterruptInput input;
    StepEngine engine(settings, port, *clock, input);
    engine.SetPauseHandler([&](const std::string& text) {
        err << OneLine(text) << "\n";
        err.flush();
        // Waits for Enter only at a terminal and in real time; with --no-wait or redirected input
        // the pause text is printed and the cut goes on.
        if (!noWait && isatty(STDIN_FILENO)) {
            std::string answer;
            std::getline(std::cin, answer);
        }
    });
    CutRun run(engine);
    TProg prog = in.Load(std::move(lines));

    CutResult r;
    {
        // Cleared before the handlers are installed, so a signal arriving right after that is
        // kept. The block ends the worker and the handlers before the trace is closed.
        g_interrupted = 0;
        TerminationScope terminationSignals(OnTermination);
        CutWorker worker(run, engine, !noWait);
        worker.StartCut(std::move(prog));
        // The result may be read only after the worker has finished.
        worker.Join();
        r = worker.LastCut();
        if (!worker.MemoryLockFailure().empty())
            err << "rumacad-cli: " << OneLine(MachineErrorText({TextId::MemoryNotLocked, {worker.MemoryLockFailure()}}))
                << "\n";
    }

    // The hook is taken out before the trace closes. A failed close returns 2 without the JSON
    // line, even if the cut itself completed.
    SetAfterForcedOff(nullptr);
    if (!trace.Close()) {
        err << "rumacad-cli: writing the trace file " << tracePath << " failed\n";
        return 2;
    }
    if (r.error)
        err << "rumacad-cli: " << OneLine(MachineErrorText(r.error)) << "\n";
    else if (r.cause == StopCause::Operator)
        err << "rumacad-cli: " << OneLine(MachineErrorText({TextId::CutStopped, {}})) << "\n";
    else if (r.cause == StopCause::Emergency)
        err << "rumacad-cli: " << OneLine(MachineErrorText({TextId::StoppedByEmergency, {}})) << "\n";
    out << "{\"completed\":" << (r.completed ? "true" : "false") << ",\"steps\":[" << r.steps[0] << ',' << r.steps[1]
        << "],\"writes\":" << port.Writes() << ",\"end\":[" << JsonNumber(r.endX) << ',' << JsonNumber(r.endY)
        << "]}\n";
    return r.completed ? 0 : 1;
}

}  // namespace ruma::cli
