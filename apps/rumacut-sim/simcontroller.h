// The simulated RumaCUT controller: what it answers to each request and how
// its program, progress and busy state change. Pure (bytes and times in,
// reply bytes out), so it can be tested without a line.
#pragma once
#include "machine/controllerrequestdecoder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ruma::cutsim {

struct SimOptions {
    double recordsPerSecond = 50;  // pace of the progress after start
    // Pace by the path instead: the records follow each other at the speed
    // set (tenths of mm/s), as a real machine's do.
    bool paceBySpeed = false;
    int speed = 66;               // the speed at power-on, tenths of mm/s
    long long failAfter = -1;     // answer nothing after this many commands; -1 never
    int receiveTimeoutMs = 2000;  // a program whose bytes stop for this long is dropped
};

class SimController {
public:
    // Firmware version the status reply reports (bytes 1 and 2).
    static constexpr std::uint8_t kVersionMajor = 2;
    static constexpr std::uint8_t kVersionMinor = 1;

    explicit SimController(SimOptions options) : m_options(options), m_speed(options.speed) {}

    // Bytes that came off the line at nowMs; returns the reply bytes, in
    // order, for the requests they completed.
    std::vector<std::uint8_t> Receive(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
    // Lets time pass: a stalled program receipt is given up.
    void Tick(std::int64_t nowMs);

    bool Receiving() const { return m_decoder.InProgram(); }
    bool Running(std::int64_t nowMs) const;
    bool Busy(std::int64_t nowMs) const { return Receiving() || Running(nowMs); }
    int Records() const { return static_cast<int>(m_program.size()); }
    // The record being executed, counted from 0; it stays on the last record
    // when the run is over.
    int Progress(std::int64_t nowMs) const;
    int LastErrors() const { return m_lastErrors; }
    int Speed() const { return m_speed; }
    int Material() const { return m_material; }
    long long Commands() const { return m_commands; }
    const std::vector<machine::ProgramRecord>& Program() const { return m_program; }

private:
    std::vector<std::uint8_t> Answer(const machine::ControllerRequest& r, std::int64_t nowMs);
    void EndProgram(const machine::ControllerRequest& r);
    double Executed(std::int64_t nowMs) const;

    SimOptions m_options;
    machine::ControllerRequestDecoder m_decoder;
    std::vector<machine::ProgramRecord> m_program;
    std::vector<machine::ProgramRecord> m_incoming;
    int m_lastErrors = 0;
    long long m_received = 0;  // records received intact, all programs
    long long m_commands = 0;
    std::int64_t m_lastByteMs = 0;
    bool m_started = false;
    std::int64_t m_startMs = 0;
    int m_stoppedAt = -1;  // progress frozen by a stop
    int m_speed = 66;
    int m_runSpeed = 66;           // the speed the run started with
    std::vector<double> m_starts;  // where each record begins on the path, mm
    int m_material = 0;
};

}  // namespace ruma::cutsim
