// Streaming a G-code program to a GRBL 1.1 / grblHAL controller with the
// character-counting protocol, as a pure state machine: bytes from the
// controller and the time go in, bytes for the controller come out. The
// caller owns the device and the clock (grblrunner.h on a serial line,
// tests on a scripted fake).
//
// Start: soft reset (0x18), the banner, "$I" for the receive buffer
// ([OPT:...], else 128 bytes), "$H" when homing is asked for. Then lines go
// out while the unacknowledged bytes fit the buffer, every "ok" or
// "error:N" belongs to the oldest unacknowledged line, and "?" asks for a
// status report every 200 ms. Every way of ending that is not the
// program's own end resets the controller, which switches the heat off.
#pragma once
#include "common/textid.h"
#include "machine/gcode/gcodewriter.h"
#include "machine/gcode/grblcodes.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {

// GRBL's real-time bytes.
inline constexpr char kGrblReset = 0x18;
inline constexpr char kGrblStatus = '?';
inline constexpr char kGrblHold = '!';
inline constexpr char kGrblResume = '~';
inline constexpr char kGrblFeed100 = static_cast<char>(0x90);
inline constexpr char kGrblFeedPlus10 = static_cast<char>(0x91);
inline constexpr char kGrblFeedMinus10 = static_cast<char>(0x92);
inline constexpr char kGrblSpindleStop = static_cast<char>(0x9E);

enum class GrblEnd {
    None,          // still running
    Completed,     // the program's end, acknowledged and idle
    Stopped,       // the operator stopped it
    LineError,     // "error:N" for a program line
    Alarm,         // "ALARM:N"
    Silent,        // no byte for 3 s
    NoController,  // no banner after the reset
    HomeFailed,    // "$H" refused
};

struct GrblStreamOptions {
    bool homing = false;      // "$H" before the program
    int defaultBuffer = 128;  // receive buffer when "$I" names none
    int statusMs = 200;
    int silenceMs = 3000;
    int bannerMs = 3000;      // after the first reset
    int holdMs = 3000;        // a stop waits this long for the hold before it resets
    int afterResetMs = 1500;  // how long a stop listens for the alarm after its reset
};

class GrblStream {
public:
    enum class Phase { Idle, Reset, Info, Homing, Streaming, Pausing, Paused, StopHold, Resetting, Done };

    GrblStream(const GcodeProgram& program, GrblStreamOptions options = {});

    void Start(std::int64_t nowMs);
    void Receive(std::string_view bytes, std::int64_t nowMs);
    void Tick(std::int64_t nowMs);
    // The bytes to write now (and forgets them).
    std::string TakeOutput();

    // The operator. Pause: hold, then the spindle stop once the hold is
    // complete, so that the wire cools. Resume: the controller switches the
    // heat on again and waits before it moves on.
    void Pause(std::int64_t nowMs);
    void Resume(std::int64_t nowMs);
    void Stop(std::int64_t nowMs);
    // +1: 10 % faster, -1: 10 % slower, 0: back to 100 %.
    void FeedOverride(int direction);

    Phase CurrentPhase() const { return m_phase; }
    bool Finished() const { return m_phase == Phase::Done; }
    bool Paused() const { return m_phase == Phase::Paused; }
    bool PausedByProgram() const { return m_phase == Phase::Paused && m_pauseByProgram; }
    GrblEnd End() const { return m_end; }
    // The sentence of an end other than Completed (UTF-8), with the line,
    // the controller's code and GRBL's meaning of it.
    TextId EndText() const { return m_endText; }
    const std::vector<std::string>& EndArgs() const { return m_endArgs; }
    // A reset that ended the cut was followed by an alarm: the controller
    // needs "$H" or "$X" before the next cut.
    bool NeedsUnlock() const { return m_needsUnlock; }

    const GrblStatus& Status() const { return m_status; }
    bool HaveStatus() const { return m_haveStatus; }
    const std::string& Banner() const { return m_banner; }
    int ReceiveBuffer() const { return m_rx; }
    int PlannerBlocks() const { return m_blocks; }
    // The line the controller is probably executing: acknowledged lines less
    // the planner's blocks of the last status report.
    size_t ExecutingLine() const;
    size_t AcknowledgedLines() const { return m_acked; }
    size_t SentLines() const { return m_next; }
    // The path done in mm, by ExecutingLine.
    double DoneMm() const;
    // The most bytes ever unacknowledged, for tests and the benchmark.
    int PeakUnacknowledged() const { return m_peak; }

private:
    struct Pending {
        int bytes;
        std::int64_t line;  // program line index; -1 "$I", -2 "$H"
    };
    void Line(std::string_view line, std::int64_t now);
    void Fill();
    void Send(std::string_view text, std::int64_t line);
    void Fail(GrblEnd end, TextId text, std::vector<std::string> args);
    void ResetNow(std::int64_t now);
    void Finish(GrblEnd end) { m_end = end, m_phase = Phase::Done; }
    std::vector<std::string> Where(size_t line) const;
    bool Polling() const;
    bool AtProgramPause() const;

    const GcodeProgram& m_program;
    GrblStreamOptions m_o;
    Phase m_phase = Phase::Idle;
    GrblEnd m_end = GrblEnd::None;
    TextId m_endText = TextId::None;
    std::vector<std::string> m_endArgs;
    std::string m_out;
    std::string m_in;
    std::deque<Pending> m_pending;
    int m_used = 0;
    int m_peak = 0;
    int m_rx = 128;
    int m_blocks = 15;
    size_t m_next = 0;
    size_t m_acked = 0;
    bool m_pauseByProgram = false;
    bool m_needsUnlock = false;
    bool m_haveStatus = false;
    bool m_sawAck = false;  // an ok after the last line was sent
    GrblStatus m_status;
    std::string m_banner;
    std::int64_t m_lastRx = 0;
    std::int64_t m_lastQuery = 0;
    std::int64_t m_deadline = 0;
};

}  // namespace ruma::machine
