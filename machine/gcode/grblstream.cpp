/*
 * Runs the streaming protocol as a set of phases, driven by received bytes, clock ticks and
 * operator requests. Receive() cuts the bytes into lines and Line() acts on them by phase, while
 * Tick() handles what depends on time passing. None of them touches a device: they append to
 * m_out, which the caller drains with TakeOutput(), once more after Finished(). m_pending and
 * m_used mirror the lines the controller has not answered yet, and Fill() decides from them how
 * much more may go out.
 */
#include "grblstream.h"

#include <algorithm>
#include <charconv>

namespace ruma::machine {

namespace {

constexpr std::int64_t kInfoLine = -1;
constexpr std::int64_t kHomeLine = -2;

// The whole rest of the line must be the number: "error:9" gives 9, "error:9x" gives false. out
// may be written even then, so use it only after true.
bool IntAfter(std::string_view line, std::string_view prefix, int& out)
{
    if (!line.starts_with(prefix))
        return false;
    line.remove_prefix(prefix.size());
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), out);
    return ec == std::errc() && p == line.data() + line.size();
}

}  // namespace

// The program is held by reference and must outlive the stream.
GrblStream::GrblStream(const GcodeProgram& program, GrblStreamOptions options)
    : m_program(program), m_o(options), m_rx(options.defaultBuffer)
{
}

void GrblStream::Start(std::int64_t now)
{
    // A reset gives a known state, the banner that tells a GRBL from
    // anything else on the line, and the heat off whatever ran before.
    m_out += kGrblReset;
    m_phase = Phase::Reset;
    m_lastRx = m_lastQuery = now;
    m_deadline = now + m_o.bannerMs;
}

std::string GrblStream::TakeOutput()
{
    std::string out;
    out.swap(m_out);
    return out;
}

bool GrblStream::Polling() const
{
    switch (m_phase) {
    case Phase::Info:
    case Phase::Homing:
    case Phase::Streaming:
    case Phase::Pausing:
    case Phase::Paused:
    case Phase::StopHold: return true;
    case Phase::Idle:
    case Phase::Reset:
    case Phase::Resetting:
    case Phase::Done: return false;
    }
    return false;
}

// Counts the newline too, so "$I" takes 3 bytes. It does not check for room: Fill() does that for
// program lines, and "$I" and "$H" go out when nothing else is pending.
void GrblStream::Send(std::string_view text, std::int64_t line)
{
    const int bytes = static_cast<int>(text.size()) + 1;
    m_out += text;
    m_out += '\n';
    m_pending.push_back({bytes, line});
    m_used += bytes;
    m_peak = std::max(m_peak, m_used);
}

void GrblStream::Fill()
{
    // GRBL's ring buffer keeps one of its bytes free.
    const int room = m_rx - 1;
    while (m_next < m_program.LineCount()) {
        const std::string_view line = m_program.Line(m_next);
        const int bytes = static_cast<int>(line.size()) + 1;
        // With a buffer of 128 the room is 127: at 100 bytes used, a line of 26 characters (27
        // bytes) still fits and one of 27 waits. A line larger than the whole room goes out alone
        // once nothing is pending, since it would otherwise wait forever.
        if (m_used + bytes > room && !(m_pending.empty() && bytes > room))
            break;
        Send(line, static_cast<std::int64_t>(m_next));
        ++m_next;
    }
}

void GrblStream::Receive(std::string_view bytes, std::int64_t now)
{
    // Any byte counts as a sign of life, even one that completes no line.
    if (!bytes.empty())
        m_lastRx = now;
    for (char c : bytes) {
        if (c == '\n') {
            std::string line;
            line.swap(m_in);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Line() looks at the first character, so an empty line must not reach it.
            if (!line.empty())
                Line(line, now);
            if (m_phase == Phase::Done)
                return;
        } else if (m_in.size() < 4096) {
            // Characters beyond 4096 are dropped until the next newline, so input without line
            // ends cannot grow m_in further.
            m_in += c;
        }
    }
    if (m_phase == Phase::Streaming)
        Fill();
}

// Gives the line number, its text and its source line, both numbers counted from 1, with "-" for a
// line without a source. The index is clamped because ExecutingLine() may return the line count
// itself once everything is sent and answered.
std::vector<std::string> GrblStream::Where(size_t line) const
{
    if (m_program.LineCount() == 0)
        return {"0", "", "-"};
    line = std::min(line, m_program.LineCount() - 1);
    const std::int32_t source = m_program.source[line];
    return {std::to_string(line + 1), std::string(m_program.Line(line)),
            source >= 0 ? std::to_string(source + 1) : std::string("-")};
}

void GrblStream::Line(std::string_view line, std::int64_t now)
{
    const bool banner = line.starts_with("Grbl ") || line.starts_with("GrblHAL ");
    // Must come before the banner check below, which would take the banner of our own reset for a
    // reset in the middle of the cut.
    if (m_phase == Phase::Resetting) {
        // After our reset: the banner, and an alarm when the controller
        // lost its position or needs homing before it moves again.
        if (line.starts_with("ALARM:") || line.find("'$X' to unlock") != std::string_view::npos ||
            line.find("Reset to continue") != std::string_view::npos)
            m_needsUnlock = true;
        if (line.starts_with("<Alarm"))
            m_needsUnlock = true;
        // The unlock message follows the banner, so listening goes on for 250 ms more, but not
        // past the deadline already set.
        if (banner)
            m_deadline = std::min(m_deadline, now + 250);
        return;
    }
    if (banner) {
        if (m_phase == Phase::Reset) {
            m_banner = std::string(line);
            m_phase = Phase::Info;
            Send("$I", kInfoLine);
            return;
        }
        if (m_phase != Phase::Idle && m_phase != Phase::Done) {
            // The controller reset itself in the middle of the cut.
            std::vector<std::string> args = {"0"};
            for (std::string& a : Where(ExecutingLine()))
                args.push_back(std::move(a));
            args.push_back("the controller was reset");
            m_needsUnlock = true;
            Fail(GrblEnd::Alarm, TextId::GcodeAlarm, std::move(args));
        }
        return;
    }
    if (m_phase == Phase::Reset)
        return;  // what was in the line before the reset
    if (line.front() == '<') {
        if (!ParseGrblStatus(line, m_status))
            return;
        m_haveStatus = true;
        // Hold:0 means that the machine has come to rest; other substates are still slowing down
        // or resuming.
        const bool holdDone = m_status.state == "Hold" && m_status.substate == 0;
        if (m_phase == Phase::Pausing && holdDone) {
            m_out += kGrblSpindleStop;
            m_phase = Phase::Paused;
        } else if (m_phase == Phase::Streaming && holdDone && AtProgramPause()) {
            m_out += kGrblSpindleStop;
            m_pauseByProgram = true;
            m_phase = Phase::Paused;
        } else if (m_phase == Phase::StopHold && (holdDone || m_status.state == "Idle")) {
            // Idle counts as well, because a controller with nothing in motion has no hold to
            // report. Otherwise the stop would last until its deadline in Tick().
            ResetNow(now);
        } else if (m_phase == Phase::Streaming && m_status.state == "Idle" && m_pending.empty() &&
                   m_next == m_program.LineCount() && m_sawAck) {
            // An ok only says that a line was taken, and its motion may still be in the planner.
            // The end therefore needs an Idle report that comes after the last answer.
            Finish(GrblEnd::Completed);
        }
        return;
    }
    int code = 0;
    if (IntAfter(line, "ALARM:", code)) {
        std::vector<std::string> args = {std::to_string(code)};
        for (std::string& a : Where(ExecutingLine()))
            args.push_back(std::move(a));
        args.erase(args.begin() + 2);  // the alarm names the line by number
        args.push_back(std::string(GrblAlarmMeaning(code)));
        m_needsUnlock = true;
        Fail(GrblEnd::Alarm, TextId::GcodeAlarm, std::move(args));
        return;
    }
    const bool ok = line == "ok";
    const bool error = IntAfter(line, "error:", code);
    if (line.starts_with("[OPT:")) {
        // [OPT:VL,15,128]: options, planner blocks, receive buffer.
        std::string_view v = line.substr(5, line.size() - 6);
        const size_t c1 = v.find(','), c2 = c1 == std::string_view::npos ? c1 : v.find(',', c1 + 1);
        if (c2 != std::string_view::npos) {
            int blocks = 0, rx = 0;
            std::string_view b = v.substr(c1 + 1, c2 - c1 - 1), r = v.substr(c2 + 1);
            // Further fields may follow the buffer size, so the text is cut at the next comma.
            r = r.substr(0, r.find(','));
            if (std::from_chars(b.data(), b.data() + b.size(), blocks).ec == std::errc() && blocks > 0)
                m_blocks = blocks;
            // A size below 16 is ignored and the earlier value stays. This line arrives before the
            // ok to "$I", so the size is known before Fill() first runs.
            if (std::from_chars(r.data(), r.data() + r.size(), rx).ec == std::errc() && rx >= 16)
                m_rx = rx;
        }
        return;
    }
    if (!ok && !error)
        return;  // messages ([MSG:...], [VER:...]) and echoes
    if (m_pending.empty())
        return;  // an answer to nothing of ours
    // Answers carry no line number; the order alone tells which line they belong to.
    const Pending done = m_pending.front();
    m_pending.pop_front();
    m_used -= done.bytes;
    if (done.line == kInfoLine) {
        if (m_o.homing) {
            m_phase = Phase::Homing;
            Send("$H", kHomeLine);
        } else {
            m_phase = Phase::Streaming;
            Fill();
        }
        return;
    }
    if (done.line == kHomeLine) {
        if (error) {
            Fail(GrblEnd::HomeFailed, TextId::GcodeHomeFailed,
                 {"error:" + std::to_string(code) + ", " + std::string(GrblErrorMeaning(code))});
            return;
        }
        m_phase = Phase::Streaming;
        Fill();
        return;
    }
    if (error) {
        // error:9: the controller is locked by an alarm (homing enabled, not homed).
        if (code == 9)
            m_needsUnlock = true;
        // The line is exact here, taken from the answered entry, unlike the estimate used for
        // alarms. "$I" and "$H" have returned above, so the index is not negative.
        std::vector<std::string> args = Where(static_cast<size_t>(done.line));
        args.push_back(std::to_string(code));
        args.push_back(std::string(GrblErrorMeaning(code)));
        Fail(GrblEnd::LineError, TextId::GcodeLineError, std::move(args));
        return;
    }
    ++m_acked;
    if (m_pending.empty() && m_next == m_program.LineCount())
        m_sawAck = true;
}

bool GrblStream::AtProgramPause() const
{
    // GRBL answers an M0 only when the cycle starts again: the pause is
    // the program's while its M0 is the oldest line without an answer.
    if (m_pending.empty() || m_pending.front().line < 0)
        return false;
    const auto line = static_cast<std::uint32_t>(m_pending.front().line);
    // The search needs the pauses in ascending order.
    return std::binary_search(m_program.pauses.begin(), m_program.pauses.end(), line);
}

void GrblStream::Tick(std::int64_t now)
{
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Done: return;
    case Phase::Reset:
        if (now >= m_deadline)
            Fail(GrblEnd::NoController, TextId::GcodeNoBanner, {});
        return;
    case Phase::Resetting:
        // A stop leaves m_end at None until here, so that NeedsUnlock() is settled by the time
        // Finished() turns true.
        if (now >= m_deadline)
            Finish(m_end == GrblEnd::None ? GrblEnd::Stopped : m_end);
        return;
    case Phase::StopHold:
        if (now >= m_deadline) {
            ResetNow(now);
            return;
        }
        break;
    case Phase::Info:
    case Phase::Homing:
    case Phase::Streaming:
    case Phase::Pausing:
    case Phase::Paused: break;
    }
    // The polling makes silence meaningful: at the default times, 3000 ms without a byte spans
    // about 15 status queries at 200 ms each.
    if (now - m_lastRx >= m_o.silenceMs) {
        std::vector<std::string> w = Where(ExecutingLine());
        Fail(GrblEnd::Silent, TextId::GcodeSilent, {w[0], w[2]});
        return;
    }
    if (Polling() && now - m_lastQuery >= m_o.statusMs) {
        m_out += kGrblStatus;
        m_lastQuery = now;
    }
    if (m_phase == Phase::Streaming)
        Fill();
}

void GrblStream::Pause(std::int64_t)
{
    if (m_phase != Phase::Streaming)
        return;
    // Leaving Streaming also keeps Fill() from sending more. Answers to lines already sent are
    // still counted during the pause.
    m_out += kGrblHold;
    m_pauseByProgram = false;
    m_phase = Phase::Pausing;
}

void GrblStream::Resume(std::int64_t)
{
    if (m_phase != Phase::Paused && m_phase != Phase::Pausing)
        return;
    m_out += kGrblResume;
    m_phase = Phase::Streaming;
    // Answers during the pause freed room without refilling it, so this tops the buffer up at
    // once.
    Fill();
}

void GrblStream::Stop(std::int64_t now)
{
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Done:
    case Phase::StopHold:
    case Phase::Resetting: return;
    case Phase::Reset:
    case Phase::Info:
    case Phase::Homing:
    // Before streaming no program line has been sent, and in Paused the hold is already complete,
    // so no further hold is waited for.
    case Phase::Paused: ResetNow(now); return;
    case Phase::Streaming:
    case Phase::Pausing:
        // The hold first, so that the controller keeps its position.
        m_out += kGrblHold;
        m_phase = Phase::StopHold;
        m_deadline = now + m_o.holdMs;
        return;
    }
}

void GrblStream::ResetNow(std::int64_t now)
{
    m_out += kGrblReset;
    m_phase = Phase::Resetting;
    m_deadline = now + m_o.afterResetMs;
    // A soft reset empties the controller's receive buffer, so these lines will get no answer.
    m_pending.clear();
    m_used = 0;
    if (m_end == GrblEnd::None) {
        m_endText = TextId::GcodeStopped;
        m_endArgs.clear();
    }
}

// Ends the stream at once, without the listening time of a stop. Callers work out
// Where(ExecutingLine()) first, because clearing m_pending shifts that estimate.
void GrblStream::Fail(GrblEnd end, TextId text, std::vector<std::string> args)
{
    m_end = end;
    m_endText = text;
    m_endArgs = std::move(args);
    // The hold stops the motion at once; the reset switches the heat off.
    m_out += kGrblHold;
    m_out += kGrblReset;
    m_pending.clear();
    m_used = 0;
    m_phase = Phase::Done;
}

void GrblStream::FeedOverride(int direction)
{
    if (m_phase == Phase::Done || m_phase == Phase::Idle || m_phase == Phase::Reset)
        return;
    // Real-time bytes are picked out before the receive buffer, so they are not counted in m_used.
    m_out += direction > 0 ? kGrblFeedPlus10 : direction < 0 ? kGrblFeedMinus10 : kGrblFeed100;
}

size_t GrblStream::ExecutingLine() const
{
    // With 50 lines sent, 6 unanswered and 5 of 15 planner blocks free, 10 are in the planner and
    // the result is index 34. It is an estimate, since lines without motion take no planner block.
    // Until a report gives the free blocks, the planner counts as empty.
    const int inPlanner = m_haveStatus && m_status.plannerFree >= 0 ? std::max(0, m_blocks - m_status.plannerFree) : 0;
    const size_t queued = m_pending.size() + static_cast<size_t>(inPlanner);
    return m_next > queued ? m_next - queued : 0;
}

double GrblStream::DoneMm() const
{
    if (m_program.LineCount() == 0)
        return 0;
    if (m_end == GrblEnd::Completed)
        return m_program.TotalMm();
    const size_t line = ExecutingLine();
    // Takes the length up to the end of the line before the executing one, so a line counts once
    // it is done.
    return line == 0 ? 0 : m_program.pathMm[std::min(line, m_program.LineCount()) - 1];
}

}  // namespace ruma::machine
