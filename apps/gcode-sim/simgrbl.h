// The simulated GRBL 1.1 controller of gcode-sim: a pure model that takes
// the bytes of the line and the time and gives its answers. Character
// counting, a planner of 16 blocks, motion timed by feed (sped up for
// tests), status reports, the real-time bytes, soft limits, homing and
// unlocking, and the faults a test asks for.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::gcodesim {

struct SimOptions {
    int rxBuffer = 128;          // bytes; GRBL's ring buffer keeps one free
    int plannerBlocks = 16;      // one of them stays free, as in GRBL
    double speedup = 1;          // motion, dwell and homing run this much faster
    long long failAfter = -1;    // stop answering after this many G-code lines
    long long errorAtLine = -1;  // answer error:errorCode to this G-code line (from 1)
    int errorCode = 0;
    bool homing = false;              // $H works, and the controller starts locked
    double travel[4] = {0, 0, 0, 0};  // soft limits per axis, mm from 0; 0: none
    double spindleDelaySeconds = 1;   // the wait after the heat comes back
};

struct SimStats {
    long long overflows = 0;  // bytes that found the receive buffer full
    long long errors = 0;     // error: and ALARM: sent
    long long lines = 0;      // G-code lines received
    // Time while the program streams (from the first move to the program's
    // end, outside holds, dwells and the waits of heat commands).
    double streamSeconds = 0;
    double lowSeconds = 0;    // of it with fewer than 4 blocks planned
    double emptySeconds = 0;  // of it with nothing to move
    int maxRxUsed = 0;
};

class SimGrbl {
public:
    explicit SimGrbl(SimOptions options = {});

    // The answers to bytes from the PC.
    std::string Receive(std::string_view bytes, std::int64_t nowUs);
    // What time brings: moves done, holds complete, delayed answers.
    std::string Tick(std::int64_t nowUs);

    bool HeatOn() const { return m_spindleOn && !m_spindleStopped; }
    int Heat() const { return m_spindle; }
    const SimStats& Stats() const { return m_stats; }
    // "heat on S1000", "heat off", "overflow ...", "error ...": one line
    // each, for the simulator's output.
    std::vector<std::string> TakeEvents();
    const double* Position() const { return m_pos; }

private:
    enum class State { Idle, Alarm, Home };
    struct Block {
        double from[4];
        double to[4];
        double length;  // mm
        double feed;    // mm/min
        double done;    // mm
    };
    void RealTime(char c);
    void Advance(std::int64_t nowUs);
    void Work(std::int64_t nowUs);
    // False while the current line waits (planner full, sync).
    bool Execute(const std::string& line, std::int64_t nowUs);
    bool ExecuteGcode(const std::string& line, std::int64_t nowUs);
    void Reply(std::string_view text) { m_out += text, m_out += "\r\n"; }
    void Error(int code);
    void Alarm(int code);
    void Reset();
    void SetHeat(bool on);
    void Event(std::string e) { m_events.push_back(std::move(e)); }
    std::string StatusReport() const;
    bool Moving() const { return !m_planner.empty() || m_dwellUntil > 0; }

    SimOptions m_o;
    SimStats m_stats;
    std::string m_out;
    std::string m_rx;       // bytes received, not yet read into a line
    std::string m_current;  // the line being executed
    bool m_haveCurrent = false;
    bool m_counted = false;  // the current line's count and faults are done
    std::deque<Block> m_planner;
    State m_state = State::Idle;
    bool m_hold = false;
    bool m_holdDone = false;
    std::int64_t m_holdDoneAt = 0;
    bool m_programPause = false;  // the current line is an M0 that waits
    bool m_silent = false;
    double m_pos[4] = {0, 0, 0, 0};
    double m_feed = 0;
    int m_motion = 1;  // 0, 1, 2, 3
    int m_feedOverride = 100;
    bool m_spindleOn = false;
    bool m_spindleStopped = false;  // the spindle stop of a hold
    int m_spindle = 0;
    int m_sValue = 0;
    std::int64_t m_dwellUntil = 0;
    std::int64_t m_resumeAt = 0;  // after the heat came back
    std::int64_t m_homeUntil = 0;
    std::int64_t m_last = -1;
    bool m_streaming = false;
    std::vector<std::string> m_events;
};

}  // namespace ruma::gcodesim
