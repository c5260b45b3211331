/*
 * Turns received bytes and the passing of time into controller replies, without a clock or any
 * input and output of its own. Receive and Tick first let Advance bring motion and deadlines up to
 * the given time, then let Work run the lines that are complete. A line that can't finish yet
 * stays in m_current and is tried again on the next call, which holds back its ok and the lines
 * behind it. Real-time bytes skip that queue and act at once. Replies gather in m_out and notes
 * for the user in m_events until they are fetched. Times are in microseconds and must not run
 * backwards.
 */
#include "simgrbl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace ruma::gcodesim {

namespace {

// Also the mark of a rapid: a block stores no motion mode, and Advance leaves the feed override
// out for a block with exactly this feed.
constexpr double kRapid = 3000;  // mm/min
// Compared after Execute has removed blanks, so 80 characters without them pass and 81 give error
// 11.
constexpr int kLineMax = 80;     // GRBL's line buffer
constexpr std::int64_t kDecelUs = 20'000;
constexpr std::int64_t kHomeUs = 2'000'000;

std::string Mm(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Expects upper case, which Execute provides. U and V share the slots of Z and A, so both
// spellings move the same axis.
int AxisOf(char c)
{
    switch (c) {
    case 'X': return 0;
    case 'Y': return 1;
    case 'Z':
    case 'U': return 2;
    case 'A':
    case 'V': return 3;
    default: return -1;
    }
}

}  // namespace

SimGrbl::SimGrbl(SimOptions options) : m_o(options)
{
    if (m_o.homing)
        m_state = State::Alarm;
}

std::vector<std::string> SimGrbl::TakeEvents()
{
    std::vector<std::string> e;
    e.swap(m_events);
    return e;
}

// Compares the heat before and after, so an event appears for a real change only: M3 while already
// on takes over the new S value silently. Switching off also clears the stop of a hold, or the
// next M3 would leave the wire cold.
void SimGrbl::SetHeat(bool on)
{
    const bool was = HeatOn();
    m_spindleOn = on;
    if (on)
        m_spindle = m_sValue;
    if (!on)
        m_spindleStopped = false;
    if (HeatOn() != was)
        Event(HeatOn() ? "heat on S" + std::to_string(m_spindle) : "heat off");
}

void SimGrbl::Error(int code)
{
    ++m_stats.errors;
    Event("error:" + std::to_string(code) + " for line " + std::to_string(m_stats.lines));
    Reply("error:" + std::to_string(code));
}

// Drops the planned moves but leaves m_pos where the motion had got to. The lock makes later
// G-code lines fail with error 9 until $X or a finished $H lifts it.
void SimGrbl::Alarm(int code)
{
    ++m_stats.errors;
    Event("ALARM:" + std::to_string(code));
    Reply("ALARM:" + std::to_string(code));
    m_state = State::Alarm;
    m_planner.clear();
    m_dwellUntil = 0;
    m_hold = m_holdDone = false;
    SetHeat(false);
}

void SimGrbl::Reset()
{
    // Must be read before the planner and dwell are cleared, as Moving looks at both. A reset in
    // mid-motion loses the position and raises alarm 3; after a completed hold nothing moves, so
    // the reset alone brings no alarm.
    const bool moving = Moving() && !(m_hold && m_holdDone);
    m_rx.clear();
    m_haveCurrent = false;
    m_programPause = false;
    m_planner.clear();
    m_dwellUntil = m_resumeAt = m_homeUntil = 0;
    m_hold = m_holdDone = false;
    m_feedOverride = 100;
    m_streaming = false;
    SetHeat(false);
    bool locked = m_state == State::Alarm;
    if (moving) {
        Alarm(3);
        locked = true;
    }
    if (m_state == State::Home)
        locked = true;
    m_state = locked ? State::Alarm : State::Idle;
    m_out += "\r\nGrbl 1.1h ['$' for help]\r\n";
    if (locked)
        Reply("[MSG:'$H'|'$X' to unlock]");
}

// Relies on Receive having called Advance first, so that m_last is the present time for the
// deadlines set here.
void SimGrbl::RealTime(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case '?': m_out += StatusReport(); break;
    case '!':
        // Ignored when there is nothing to hold. With only a waiting line and no motion the hold
        // is complete at once; otherwise Advance completes it after kDecelUs, which speedup
        // doesn't shorten.
        if (!m_hold && m_state == State::Idle && (Moving() || m_haveCurrent)) {
            m_hold = true;
            m_holdDone = !Moving();
            m_holdDoneAt = m_last + kDecelUs;
        }
        break;
    case '~':
        if (m_hold && m_holdDone) {
            m_hold = m_holdDone = false;
            if (m_spindleStopped) {
                // The heat comes back, and the wire gets its time before it moves.
                m_spindleStopped = false;
                Event("heat on S" + std::to_string(m_spindle));
                m_resumeAt = m_last + static_cast<std::int64_t>(m_o.spindleDelaySeconds * 1e6 / m_o.speedup);
            }
            // The M0 line is still the current one and has had no ok. It is dropped here and
            // answered, so Work goes on with the next line instead of running the M0 again.
            if (m_programPause) {
                m_programPause = false;
                m_haveCurrent = false;
                Reply("ok");
            }
        }
        break;
    case 0x18: Reset(); break;
    case 0x90: m_feedOverride = 100; break;
    case 0x91: m_feedOverride = std::min(200, m_feedOverride + 10); break;
    case 0x92: m_feedOverride = std::max(10, m_feedOverride - 10); break;
    case 0x9E:
        // Toggles the heat in a completed hold. m_spindleOn stays set, which is how the cycle
        // start knows there is heat to bring back.
        if (m_hold && m_holdDone && m_spindleOn) {
            const bool was = HeatOn();
            m_spindleStopped = !m_spindleStopped;
            if (HeatOn() != was)
                Event(HeatOn() ? "heat on S" + std::to_string(m_spindle) : "heat off");
        }
        break;
    default: break;
    }
}

// The order of the tests decides the state shown: an alarm or homing hides a hold, and a hold
// hides the run. With the default sizes, 3 planned blocks and 20 waiting bytes read Bf:12,107.
std::string SimGrbl::StatusReport() const
{
    std::string state;
    if (m_state == State::Alarm)
        state = "Alarm";
    else if (m_state == State::Home)
        state = "Home";
    else if (m_hold)
        state = m_holdDone ? "Hold:0" : "Hold:1";
    else if (Moving() || m_resumeAt > 0)
        state = "Run";
    else
        state = "Idle";
    const int planned = static_cast<int>(m_planner.size());
    const int rxUsed = static_cast<int>(m_rx.size());
    std::string s =
        "<" + state + "|MPos:" + Mm(m_pos[0]) + "," + Mm(m_pos[1]) + "," + Mm(m_pos[2]) + "," + Mm(m_pos[3]) +
        "|Bf:" + std::to_string(m_o.plannerBlocks - 1 - planned) + "," + std::to_string(m_o.rxBuffer - 1 - rxUsed) +
        "|FS:" + std::to_string(static_cast<int>(Moving() && !m_hold ? m_feed * m_feedOverride / 100 : 0)) + "," +
        std::to_string(HeatOn() ? m_spindle : 0) + "|Ov:" + std::to_string(m_feedOverride) + ",100,100>\r\n";
    return s;
}

std::string SimGrbl::Receive(std::string_view bytes, std::int64_t now)
{
    Advance(now);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Picked out even in the middle of a line and even when the buffer is full, so a hold or
        // reset gets through to a busy controller.
        if (b == '?' || b == '!' || b == '~' || b == 0x18 || b >= 0x80) {
            if (!m_silent)
                RealTime(c);
            continue;
        }
        // Lines are taken out only by Work after this loop, so one call can store no more than the
        // room free at its start, unless a reset among the bytes clears it. With 128 configured,
        // 130 ordinary bytes into an empty buffer lose the last 3.
        if (static_cast<int>(m_rx.size()) >= m_o.rxBuffer - 1) {
            ++m_stats.overflows;
            Event("RECEIVE BUFFER OVERFLOW: byte dropped, " + std::to_string(m_rx.size()) + " bytes waiting");
            continue;
        }
        m_rx += c;
        m_stats.maxRxUsed = std::max(m_stats.maxRxUsed, static_cast<int>(m_rx.size()));
    }
    Work(now);
    std::string out;
    out.swap(m_out);
    return m_silent ? std::string() : out;
}

std::string SimGrbl::Tick(std::int64_t now)
{
    Advance(now);
    Work(now);
    std::string out;
    out.swap(m_out);
    return m_silent ? std::string() : out;
}

// Walks from the last time seen to now in steps, each ending where a wait or a block ends, so one
// late call can finish several short blocks. The first call only sets the starting time.
void SimGrbl::Advance(std::int64_t now)
{
    if (m_last < 0)
        m_last = now;
    std::int64_t t = m_last;
    while (t < now) {
        const std::int64_t dtUs = now - t;
        // The share of the streaming time with a planner running low.
        const bool counting = m_streaming && !m_hold && m_dwellUntil == 0 && m_resumeAt == 0 && !m_programPause;
        if (m_hold && !m_holdDone && now >= m_holdDoneAt) {
            m_holdDone = true;
        }
        // The $H line had no reply when it started; its ok is sent here and the line dropped, or
        // Work would home again.
        if (m_state == State::Home) {
            if (now >= m_homeUntil) {
                m_state = State::Idle;
                std::fill(std::begin(m_pos), std::end(m_pos), 0.0);
                m_haveCurrent = false;
                Reply("ok");
            }
            break;
        }
        if (m_resumeAt > 0) {
            if (now < m_resumeAt)
                break;
            // Goes on from the deadline, not from now, so the rest of the interval is left for
            // motion: a wait ending at 1000 and seen at 1500 gives the next block 500 µs.
            t = m_resumeAt;
            m_resumeAt = 0;
            continue;
        }
        if (m_dwellUntil > 0) {
            if (now < m_dwellUntil)
                break;
            t = m_dwellUntil;
            m_dwellUntil = 0;
            continue;
        }
        if (m_planner.empty() || (m_hold && m_holdDone)) {
            if (counting) {
                m_stats.streamSeconds += dtUs / 1e6;
                m_stats.lowSeconds += dtUs / 1e6;
                if (m_planner.empty())
                    m_stats.emptySeconds += dtUs / 1e6;
            }
            break;
        }
        Block& b = m_planner.front();
        // F600 at 120 % and speedup 10 gives 600 * 1.2 / 60 * 10 = 120 mm/s, so 12 mm left need
        // 100000 µs.
        const double speed = b.feed * (b.feed == kRapid ? 100 : m_feedOverride) / 100.0 / 60.0 * m_o.speedup;  // mm/s
        const double left = b.length - b.done;
        const double needUs = speed > 0 ? left / speed * 1e6 : 0;
        const double stepUs = std::min<double>(static_cast<double>(dtUs), needUs);
        if (counting) {
            m_stats.streamSeconds += stepUs / 1e6;
            if (m_planner.size() < 4)
                m_stats.lowSeconds += stepUs / 1e6;
        }
        b.done += speed * stepUs / 1e6;
        // The position follows the straight line from start to end by the share of length done.
        // For an arc the time is that of the arc, while the reported points lie on its chord.
        const double f = b.length > 0 ? std::min(1.0, b.done / b.length) : 1.0;
        for (int a = 0; a < 4; ++a)
            m_pos[a] = b.from[a] + (b.to[a] - b.from[a]) * f;
        if (stepUs >= needUs) {
            // Copies the end point exactly, so rounding in the steps doesn't add up from block to
            // block.
            std::copy(std::begin(b.to), std::end(b.to), m_pos);
            m_planner.pop_front();
            t += static_cast<std::int64_t>(std::ceil(needUs));
            if (needUs < 1)
                continue;
        } else {
            t = now;
        }
    }
    m_last = now;
}

// Handles one line at a time and reads no further while it waits. Answers therefore keep the order
// of the lines, and m_rx fills up behind a full planner as the sender's character counting
// expects.
void SimGrbl::Work(std::int64_t now)
{
    for (;;) {
        if (m_silent)
            return;
        if (!m_haveCurrent) {
            const size_t nl = m_rx.find('\n');
            if (nl == std::string::npos)
                return;
            m_current = m_rx.substr(0, nl);
            m_rx.erase(0, nl + 1);
            if (!m_current.empty() && m_current.back() == '\r')
                m_current.pop_back();
            m_haveCurrent = true;
            // Reset for a new line only; a retried line keeps it set and isn't counted or failed
            // twice.
            m_counted = false;
        }
        if (m_hold || m_programPause || m_state == State::Home)
            return;
        if (!Execute(m_current, now))
            return;
        m_haveCurrent = false;
    }
}

bool SimGrbl::Execute(const std::string& raw, std::int64_t now)
{
    std::string line;
    for (char c : raw)
        if (c != ' ' && c != '\t')
            line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (line.empty()) {
        Reply("ok");
        return true;
    }
    if (line[0] == '$') {
        // Returning false keeps the line current, and Work tries it again on a later call.
        if (Moving())
            return false;  // system commands wait for the motion to end
        if (line == "$I") {
            Reply("[VER:1.1h.20190825:gcode-sim]");
            Reply("[OPT:V," + std::to_string(m_o.plannerBlocks - 1) + "," + std::to_string(m_o.rxBuffer) + "]");
        } else if (line == "$$") {
            Reply("$0=10");
            Reply("$20=" + std::string(m_o.travel[0] > 0 ? "1" : "0"));
            Reply("$22=" + std::string(m_o.homing ? "1" : "0"));
            for (int a = 0; a < 4; ++a) {
                std::string setting = "$";
                setting += std::to_string(130 + a);
                setting += '=';
                setting += Mm(m_o.travel[a]);
                Reply(setting);
            }
        } else if (line == "$H") {
            if (!m_o.homing) {
                Error(5);
                return true;
            }
            m_state = State::Home;
            m_homeUntil = now + static_cast<std::int64_t>(kHomeUs / m_o.speedup);
            return false;  // the ok comes when homing ends
        } else if (line == "$X") {
            if (m_state == State::Alarm) {
                m_state = State::Idle;
                Reply("[MSG:Caution: Unlocked]");
            }
        } else if (line == "$G") {
            Reply("[GC:G" + std::to_string(m_motion) + " G54 G17 G21 G90 G94 M5 M9 T0 F" +
                  std::to_string(static_cast<int>(m_feed)) + " S" + std::to_string(m_sValue) + "]");
        } else {
            Error(3);
            return true;
        }
        Reply("ok");
        return true;
    }
    return ExecuteGcode(line, now);
}

// May run many times for one line, so what comes before a return of false has to bear repeating: F
// and S simply get the same values again. Heat and dwell act after the wait for an empty planner,
// where the default planner has room, so they are not done twice.
bool SimGrbl::ExecuteGcode(const std::string& line, std::int64_t now)
{
    // Once per line: the count, the fault asked for, the lock of an alarm.
    if (!m_counted) {
        m_counted = true;
        ++m_stats.lines;
        // With failAfter 5 the sixth line sets m_silent, after which neither lines nor real-time
        // bytes are handled. The default -1 turns this off.
        if (m_o.failAfter >= 0 && m_stats.lines > m_o.failAfter) {
            m_silent = true;
            std::string e = "silent from line ";
            e += std::to_string(m_stats.lines);
            Event(std::move(e));
            return true;
        }
        if (m_stats.lines == m_o.errorAtLine) {
            Error(m_o.errorCode);
            return true;
        }
        if (static_cast<int>(line.size()) > kLineMax) {
            Error(11);
            return true;
        }
        if (m_state == State::Alarm) {
            Error(9);
            return true;
        }
    }
    // Words.
    std::vector<std::pair<char, double>> words;
    // X-1.5Y2 becomes (X, -1.5) and (Y, 2). A character that is no letter, such as a bracket or
    // semicolon, gives error 1, and a letter without a number error 2.
    for (size_t i = 0; i < line.size();) {
        const char letter = line[i];
        if (letter < 'A' || letter > 'Z') {
            Error(1);
            return true;
        }
        size_t j = i + 1;
        while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.' ||
                                   line[j] == '-' || line[j] == '+'))
            ++j;
        if (j == i + 1) {
            Error(2);
            return true;
        }
        words.emplace_back(letter, std::strtod(line.substr(i + 1, j - i - 1).c_str(), nullptr));
        i = j;
    }
    // Starts from the end of the last planned block, not from the present position, so an axis the
    // line doesn't name stays where the path will have left it.
    double target[4];
    std::copy(std::begin(m_pos), std::end(m_pos), target);
    if (!m_planner.empty())
        std::copy(std::begin(m_planner.back().to), std::end(m_planner.back().to), target);
    bool axisWords = false, dwell = false, pause = false, end = false, heatOn = false, heatOff = false;
    double p = 0, i = 0, j = 0;
    int motion = m_motion;
    for (auto [letter, v] : words) {
        if (const int a = AxisOf(letter); a >= 0) {
            target[a] = v;
            axisWords = true;
            continue;
        }
        switch (letter) {
        case 'G': {
            // Tenths keep codes with a decimal apart: G38.2 becomes 382 and is refused rather than
            // taken for G38. The codes in the last test are accepted without effect, as the model
            // has just these modes.
            const int g = static_cast<int>(std::lround(v * 10));
            if (g == 0 || g == 10 || g == 20 || g == 30)
                motion = g / 10;
            else if (g == 40)
                dwell = true;
            else if (g != 170 && g != 210 && g != 900 && g != 940 && g != 540) {
                Error(20);
                return true;
            }
            break;
        }
        case 'M': {
            const int m = static_cast<int>(v);
            if (m == 0)
                pause = true;
            else if (m == 2 || m == 30)
                end = true;
            else if (m == 3 || m == 4)
                heatOn = true;
            else if (m == 5)
                heatOff = true;
            else {
                Error(20);
                return true;
            }
            break;
        }
        case 'F': m_feed = v; break;
        case 'S': m_sValue = static_cast<int>(v); break;
        case 'P': p = v; break;
        case 'I': i = v; break;
        case 'J': j = v; break;
        case 'N': break;
        default: Error(20); return true;
        }
    }
    // Commands that wait for the planner to run empty.
    if ((dwell || pause || end || heatOn || heatOff) && Moving())
        return false;
    if (heatOn)
        SetHeat(true);
    if (heatOff)
        SetHeat(false);
    if (dwell) {
        // G4 P0.5 at speedup 10 ends 50000 µs from now. The ok goes out at once; later moves may
        // be planned, but Advance starts them after the dwell.
        m_dwellUntil = now + static_cast<std::int64_t>(p * 1e6 / m_o.speedup);
        if (m_dwellUntil == now)
            m_dwellUntil = 0;
    }
    if (end) {
        SetHeat(false);
        m_streaming = false;
    }
    if (pause) {
        // The hold of a program pause; the ok comes with the cycle start.
        m_programPause = true;
        m_hold = true;
        m_holdDone = true;
        return false;
    }
    m_motion = motion;
    if (axisWords) {
        if (motion != 0 && m_feed <= 0) {
            Error(22);
            return true;
        }
        // A travel of 0 leaves the axis unchecked. The small margin absorbs rounding: with 300,
        // X300 passes and X300.001 raises the alarm.
        for (int a = 0; a < 4; ++a)
            if (m_o.travel[a] > 0 && (target[a] < -1e-9 || target[a] > m_o.travel[a] + 1e-9)) {
                Alarm(2);
                Reply("[MSG:Reset to continue]");
                return true;
            }
        if (static_cast<int>(m_planner.size()) >= m_o.plannerBlocks - 1)
            return false;  // waits for room; the ok with it
        Block b{};
        std::copy(std::begin(m_pos), std::end(m_pos), b.from);
        if (!m_planner.empty())
            std::copy(std::begin(m_planner.back().to), std::end(m_planner.back().to), b.from);
        std::copy(std::begin(target), std::end(target), b.to);
        b.feed = motion == 0 ? kRapid : m_feed;
        const double chord = std::hypot(b.to[0] - b.from[0], b.to[1] - b.from[1]);
        // The longest of the XY path, Z and A sets the time, and the axes arrive together: 30 and
        // 40 in XY with 60 in Z give max(50, 60) = 60 mm.
        b.length = std::max({chord, std::fabs(b.to[2] - b.from[2]), std::fabs(b.to[3] - b.from[3])});
        if (motion == 2 || motion == 3) {
            const double cx = b.from[0] + i, cy = b.from[1] + j;
            const double r0 = std::hypot(i, j), r1 = std::hypot(b.to[0] - cx, b.to[1] - cy);
            // Both limits must be exceeded: radii 0.05 mm apart pass at 100 mm, where 0.1 % allows
            // 0.1 mm, and fail at 1 mm.
            if (std::fabs(r0 - r1) > 0.005 && std::fabs(r0 - r1) > 0.001 * r0) {
                Error(33);
                return true;
            }
            const double a0 = std::atan2(-j, -i), a1 = std::atan2(b.to[1] - cy, b.to[0] - cx);
            double sweep = motion == 3 ? a1 - a0 : a0 - a1;
            while (sweep <= 1e-12)
                sweep += 2 * std::numbers::pi;
            b.length = r0 * sweep;
        }
        // A move to the present target is answered but not queued, and doesn't start the streaming
        // time.
        if (b.length > 0) {
            m_planner.push_back(b);
            m_streaming = true;
        }
    }
    // Sent when the move is planned, not when it is done, which lets the sender fill the planner
    // ahead of the motion.
    Reply("ok");
    return true;
}

}  // namespace ruma::gcodesim
