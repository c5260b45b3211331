// cut FILE --grbl DEVICE: the program streamed as G-code to a GRBL
// controller, with the heat off however the cut ends.
#include "grblcut.h"
#include "terminationscope.h"

#include "jsonout.h"
#include "messages.h"
#include "programinput.h"
#include "machine/cutprogram.h"
#include "machine/gcode/grblrunner.h"
#include "machine/machineerror.h"
#include "machine/outputguard.h"
#include "machine/settings.h"

#include <array>
#include <csignal>
#include <iostream>
#include <poll.h>
#include <unistd.h>

namespace ruma::cli {

namespace {

// The first termination signal stops the cut as the stop key does (hold,
// then the reset); a second one resets the controller from the handler
// and ends the program.
volatile std::sig_atomic_t g_stop = 0;

// Runs as a signal handler. The first signal is only noted, for the poll hook in RunGrblCut to
// turn into a stop request. The second leaves through _exit, which runs no destructors or exit
// handlers, with the usual shell status: SIGINT, number 2, gives 130.
void OnTermination(int sig)
{
    if (g_stop) {
        machine::ForceAllOutputsOff();
        _exit(128 + sig);
    }
    g_stop = sig;
}

// These names appear in the "end" field of the printed JSON, so programs reading that output
// depend on them.
const char* EndName(machine::GrblEnd e)
{
    using machine::GrblEnd;
    switch (e) {
    case GrblEnd::None: return "none";
    case GrblEnd::Completed: return "completed";
    case GrblEnd::Stopped: return "stopped";
    case GrblEnd::LineError: return "error";
    case GrblEnd::Alarm: return "alarm";
    case GrblEnd::Silent: return "silent";
    case GrblEnd::NoController: return "no-controller";
    case GrblEnd::HomeFailed: return "home-failed";
    }
    return "none";
}

// A line typed on a terminal continues a paused cut.
bool LineTyped()
{
    // The zero timeout makes poll return at once. This is called from the run's poll hook, which
    // must not wait for the keyboard while the controller needs attention.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char buf[256];
    // Reading takes the typed line away, so it cannot also resume the next pause. End of input
    // reads as 0 and counts as a line.
    return ::read(STDIN_FILENO, buf, sizeof buf) >= 0;
}

}  // namespace

// Settles the device, baud rate and G-code before the port is opened, so a refusal up to there
// sends nothing to the controller. Returns 0 only for a completed cut, 2 when no device can be
// opened, and 1 for a refused program or a cut that ended early.
int RunGrblCut(const CommandArgs& args, ProgramInput& in, const machine::TSettings& settings, std::ostream& out,
               std::ostream& err)
{
    using namespace ruma::machine;
    // A device named with --grbl is used even when production mode is off; the device from the
    // settings needs production mode.
    const bool tryController = args.Has("--grbl");
    if (!tryController && !settings.ProductionMode) {
        err << "rumacad-cli: " << OneLine(MachineErrorText({TextId::ProductionOff, {}})) << "\n";
        return 1;
    }
    const std::string device =
        tryController ? args.Value("--grbl") : GcodeDevicePath(settings.Gcode.device, settings.Gcode.comPort);
    int baud = settings.Gcode.baud;
    if (args.Has("--baud")) {
        const std::string b = args.Value("--baud");
        char* end = nullptr;
        const long v = std::strtol(b.c_str(), &end, 10);
        // A character left after the number refuses the value, so "9600x" fails. The empty text
        // needs its own test because strtol stops at its end without complaint. Numbers too large
        // for long are clamped and fail the upper limit.
        if (b.empty() || *end || v < 1200 || v > 4'000'000)
            return Usage(err, "option --baud needs a baud rate, not " + b);
        baud = static_cast<int>(v);
    }
    if (device.empty()) {
        err << "rumacad-cli: "
            << Said(TextId::GcodeOpenFailed, {"COM" + std::to_string(settings.Gcode.comPort), "no such serial device"})
            << "\n";
        return 2;
    }

    std::vector<std::string> lines;
    // The order matters: PrepareCut fills the lines that the work area check then reads.
    if (!in.PrepareCut(lines, true) || RefusedOutsideWorkArea(args, lines, settings, err))
        return 1;
    const GcodeProgram program = WriteGcode(lines, GcodeOptionsOf(settings), script::Vocabulary(), in.Origins());
    if (!program) {
        err << "rumacad-cli: " << Said(program.error, {std::to_string(program.errorLine)}) << "\n";
        return 1;
    }

    PosixSerial line;
    std::string reason;
    if (!line.Open(device, baud, reason)) {
        err << "rumacad-cli: " << Said(TextId::GcodeOpenFailed, {device, reason}) << "\n";
        return 2;
    }
    InstallFatalHandlers();
    GrblStreamOptions so;
    so.homing = settings.Gcode.homing;
    GrblStream stream(program, so);
    const bool terminal = isatty(STDIN_FILENO);
    bool toldPause = false;
    GrblRunHooks hooks;
    // A stop request is looked at before a pause, so a signal also ends a cut that is waiting.
    // toldPause limits the message to once per pause and is cleared on resuming, so that the next
    // pause is announced again.
    hooks.poll = [&] {
        if (g_stop)
            return GrblRequest::Stop;
        if (stream.PausedByProgram()) {
            if (!toldPause) {
                err << "rumacad-cli: " << Said(TextId::GcodePaused) << "\n";
                err.flush();
                toldPause = true;
            }
            // When standard input is not a terminal there is nobody to wait for, and the cut
            // resumes in the same call that announced the pause.
            if (!terminal || LineTyped()) {
                toldPause = false;
                return GrblRequest::Resume;
            }
        }
        return GrblRequest::None;
    };
    GrblEnd end = GrblEnd::None;
    {
        // Cleared before the handler is installed; the other way round, a signal arriving between
        // the two lines would be lost.
        g_stop = 0;
        TerminationScope terminationSignals(OnTermination);
        end = RunGrblStream(stream, line, hooks, line.Fd());
    }
    line.Close();

    if (end != GrblEnd::Completed) {
        // For a missing banner the message names the device, which the stream's own arguments are
        // replaced with.
        std::vector<std::string> a = stream.EndArgs();
        if (stream.EndText() == TextId::GcodeNoBanner)
            a = {device};
        err << "rumacad-cli: " << Said(stream.EndText(), a) << "\n";
        if (stream.NeedsUnlock())
            err << "rumacad-cli: " << Said(TextId::GcodeNeedsUnlock) << "\n";
    }
    const GrblStatus& st = stream.Status();
    // Printed for every end of the run, so a reader can compare the acknowledged lines with the
    // total after a cut that stopped early.
    out << "{\"completed\":" << (end == GrblEnd::Completed ? "true" : "false") << ",\"end\":\"" << EndName(end)
        << "\",\"lines\":" << program.LineCount() << ",\"acknowledged\":" << stream.AcknowledgedLines()
        << ",\"position\":[" << JsonNumber(st.pos[0]) << ',' << JsonNumber(st.pos[1]) << "]}\n";
    return end == GrblEnd::Completed ? 0 : 1;
}

}  // namespace ruma::cli
