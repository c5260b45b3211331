/*
 * Turns request bytes into reply bytes and keeps the state of the loaded program and its run.
 * Receive feeds the decoder and handles the requests it completes: intact records gather in
 * m_incoming, EndProgram moves them to m_program or drops the program, and Answer serves single
 * commands. No timer runs here; progress and the running state are worked out anew from the nowMs
 * of each call, so the times passed in must share one clock that does not go back. Tick must be
 * called regularly, because Receive has nothing to act on once the bytes stop.
 */
#include "simcontroller.h"

#include <algorithm>
#include <cmath>

namespace ruma::cutsim {

using namespace ruma::machine;

namespace {

// The clamp keeps a count beyond the 32-bit range at its limit instead of letting it wrap to a
// negative number.
std::vector<std::uint8_t> ValueReply(std::int64_t v)
{
    std::vector<std::uint8_t> r = {1};
    AppendInt32(r, static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)));
    return r;
}

}  // namespace

double SimController::Executed(std::int64_t nowMs) const
{
    const double seconds = static_cast<double>(nowMs - m_startMs) / 1000.0;
    if (!m_options.paceBySpeed)
        return seconds * m_options.recordsPerSecond;
    // Records done, and the share of the one under way.
    const double along = seconds * m_runSpeed / 10.0;
    // Finds the first start beyond the distance covered; the record before it is under way. With
    // starts at 0, 10 and 30 mm, speed 66 covers 13.2 mm in 2 s, which gives record 1 and 3.2 of
    // its 20 mm: 1.16.
    const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), along);
    if (next == m_starts.end())
        return static_cast<double>(m_program.size());
    const std::size_t record = static_cast<std::size_t>(next - m_starts.begin()) - 1;
    const double length = *next - m_starts[record];
    return static_cast<double>(record) + (length > 0 ? (along - m_starts[record]) / length : 1.0);
}

// Nothing resets m_started when a run reaches its end; the comparison with the record count ends
// it.
bool SimController::Running(std::int64_t nowMs) const
{
    return m_started && m_stoppedAt < 0 && Executed(nowMs) < static_cast<double>(m_program.size());
}

int SimController::Progress(std::int64_t nowMs) const
{
    if (!m_started || m_program.empty())
        return 0;
    if (m_stoppedAt >= 0)
        return m_stoppedAt;
    // The cap is applied before the cast, so a run finished long ago cannot overflow the int. With
    // 30 records the result stays at 29.
    const double done = std::floor(Executed(nowMs));
    return static_cast<int>(std::min(done, static_cast<double>(m_program.size() - 1)));
}

void SimController::EndProgram(const ControllerRequest& r)
{
    // A controller must not cut a path with holes: any damaged record
    // drops the whole program.
    m_lastErrors = r.errors;
    if (r.errors == 0)
        m_program = std::move(m_incoming);
    else
        m_program.clear();
    // Clearing gives the moved-from vector a known state. The new program waits for its own start
    // command, whatever ran before.
    m_incoming.clear();
    m_started = false;
    m_stoppedAt = -1;
}

std::vector<std::uint8_t> SimController::Answer(const ControllerRequest& r, std::int64_t nowMs)
{
    switch (r.code) {
    case CmdPing: return {1, 0};
    case CmdStatus: {
        const bool running = Running(nowMs);
        return {1,
                kVersionMajor,
                kVersionMinor,
                static_cast<std::uint8_t>(m_program.empty() ? 0 : 1),
                static_cast<std::uint8_t>(running ? 1 : 0),
                static_cast<std::uint8_t>(std::min(m_lastErrors, 255)),
                0,
                static_cast<std::uint8_t>(Busy(nowMs) ? 1 : 0)};
    }
    case CmdStart:
        if (m_program.empty())
            return {0};
        // A start during a run begins again at record 0. The speed is copied, so a later
        // CmdSetSpeed leaves this run alone, and the minimum of 1 lets a run at speed 0 still
        // reach its end.
        m_started = true;
        m_stoppedAt = -1;
        m_startMs = nowMs;
        m_runSpeed = std::max(m_speed, 1);
        m_starts = RecordStartsMm(m_program);
        return {1};
    case CmdStop:
        // Progress is read before the run counts as stopped. A second stop finds nothing running
        // and keeps the first position.
        if (Running(nowMs))
            m_stoppedAt = Progress(nowMs);
        return {1};
    case CmdHome: return {static_cast<std::uint8_t>(Running(nowMs) ? 0 : 1)};
    case CmdBusy: return {static_cast<std::uint8_t>(Busy(nowMs) ? kBusyReply : 0)};
    case CmdLength: return ValueReply(static_cast<std::int64_t>(m_program.size()));
    case CmdProgress: return ValueReply(Progress(nowMs));
    // Low byte first here, high byte first in CmdValue44: speed 250 goes out as 250, 0 here and as
    // 0, 250 there.
    case CmdReadSpeed:
        return {1, static_cast<std::uint8_t>(m_speed & 0xFF), static_cast<std::uint8_t>(m_speed >> 8), 0, 0, 0, 0, 0};
    case CmdSetSpeed: m_speed = r.arg; return {1};
    case CmdValue42: return ValueReply(m_received);
    case CmdValue43: return ValueReply(m_lastErrors);
    case CmdValue44:
        // A (byte 1 high, byte 2 low): the speed; B (bytes 3-4): the material value.
        return {1, static_cast<std::uint8_t>(m_speed >> 8), static_cast<std::uint8_t>(m_speed & 0xFF),
                static_cast<std::uint8_t>(m_material & 0xFF), static_cast<std::uint8_t>(m_material >> 8)};
    case CmdMaterial: m_material = r.arg; return {1};
    case CmdTestCut0:
    case CmdTestCut45:
    case CmdTestCut90:
    case CmdTestCut270:
    case CmdTestCut315: {
        std::vector<std::uint8_t> reply(kTestCutReply, 0);
        reply[0] = 1;
        reply[1] = r.code;
        return reply;
    }
    default: return {};  // unknown codes get no answer, as from a real controller
    }
}

std::vector<std::uint8_t> SimController::Receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs)
{
    if (!bytes.empty())
        m_lastByteMs = nowMs;
    std::vector<ControllerRequest> requests;
    m_decoder.Feed(bytes, requests);
    std::vector<std::uint8_t> out;
    for (const ControllerRequest& r : requests) {
        switch (r.kind) {
        // A new program ends the current run at once, but the old records stay loaded until
        // ProgramEnd replaces or clears them.
        case ControllerRequest::ProgramBegin:
            ++m_commands;
            m_incoming.clear();
            m_started = false;
            continue;
        case ControllerRequest::Record:
            if (r.checkOk) {
                m_incoming.push_back(r.record);
                ++m_received;
            }
            continue;
        case ControllerRequest::ProgramEnd: EndProgram(r); continue;
        case ControllerRequest::ProgramRefused:
            ++m_commands;
            m_program.clear();
            m_lastErrors = 1;
            continue;
        case ControllerRequest::Command: break;
        }
        // The command is counted before the test, so with failAfter 1 the first is answered and
        // the second is not.
        ++m_commands;
        // A failed controller neither acts nor answers.
        if (m_options.failAfter >= 0 && m_commands > m_options.failAfter)
            continue;
        std::vector<std::uint8_t> reply = Answer(r, nowMs);
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return out;
}

void SimController::Tick(std::int64_t nowMs)
{
    if (m_decoder.Pending() && nowMs - m_lastByteMs > m_options.receiveTimeoutMs) {
        std::vector<ControllerRequest> end;
        m_decoder.Abort(end);
        for (const ControllerRequest& r : end)
            if (r.kind == ControllerRequest::ProgramEnd)
                EndProgram(r);
    }
}

}  // namespace ruma::cutsim
