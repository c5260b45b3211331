// A port space without hardware: it answers as the interface boards do, so a
// cut runs (and can be tested) without a machine. It records every write
// with its time and follows the motor coils of the written patterns, so a
// test or benchmark can ask where the simulated motors stand, and the limit
// and home switches and the emergency input can be scripted against that.
#pragma once
#include "machine/lptbases.h"
#include "machine/phaselayout.h"
#include "machine/portio.h"
#include "machine/settings.h"
#include "machine/stepclock.h"

#include <array>
#include <deque>
#include <functional>
#include <vector>

namespace ruma::machine {

struct PortWrite {
    Nanos t = 0;  // on the clock given to the port
    std::uint16_t port = 0;
    std::uint8_t value = 0;
    friend bool operator==(const PortWrite&, const PortWrite&) = default;
};

class SimPort final : public PortIO {
public:
    // The board of s.InterfaceType sits at the bases of s; the FischerTechnik
    // board of the shift-register interface sits at fischerPort.
    SimPort(const TSettings& s, StepClock* clock, std::uint16_t fischerPort = kLpt1Base);

    std::uint8_t Read(std::uint16_t port) override;
    void Write(std::uint16_t port, std::uint8_t value) override;
    MachineError Failure() const override { return m_failure; }

    // Scripted inputs. The switch byte as the board reports it, asked at
    // each read; the emergency input as pressed or not (the polarity of the
    // setting EmergencyInput decides the bit that is read).
    void SetSwitches(std::function<std::uint8_t(const SimPort&)> f) { m_switches = std::move(f); }
    // The home switches of the machine type close while a motor stands at
    // or below the origin (position 0), as on a machine with its switches
    // at the home corner. Replaces the scripted switches.
    void HomeSwitchesAtOrigin();
    // Where the motors stand when the port opens: a machine keeps its place
    // from one run to the next.
    void PlaceMotors(std::int64_t x, std::int64_t y) { m_motorPos = {x, y}; }
    void SetEmergency(std::function<bool(const SimPort&)> f) { m_emergency = std::move(f); }
    // A UART board whose transmitter never reports empty, or that never
    // answers a read.
    void SetUartStuck(bool stuck) { m_uartStuck = stuck; }
    void SetUartMute(bool mute) { m_uartMute = mute; }
    // The next access fails as a vanished device would.
    void FailFrom(std::uint64_t access) { m_failFrom = access; }

    // Writes kept in order (off by default: a long cut writes millions).
    void KeepLog(bool keep) { m_keepLog = keep; }
    const std::vector<PortWrite>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }
    std::uint64_t Writes() const { return m_writes; }

    // The output byte the board puts out (motor coils and wire bit), and how
    // many times the board took a new one.
    std::uint8_t Output() const { return m_out; }
    std::uint64_t OutputsTaken() const { return m_outputsTaken; }
    // Motor positions in the machine's coordinates (a step with direction
    // +1 lowers them), steps made per motor, and pattern changes that jumped
    // more than one phase (a lost step on a real motor).
    std::int64_t MotorPosition(int motor) const { return m_motorPos[motor]; }
    std::uint64_t MotorSteps(int motor) const { return m_motorSteps[motor]; }
    std::uint64_t PhaseJumps() const { return m_phaseJumps; }
    // Time of the last output that moved a motor.
    Nanos LastStepTime() const { return m_lastStepTime; }
    // Called after each output that moved a motor (benchmarks time steps).
    void OnMotorStep(std::function<void(Nanos)> f) { m_onStep = std::move(f); }

private:
    void TakeOutput(std::uint8_t b);
    std::uint8_t SwitchByte() const { return m_switches ? m_switches(*this) : 0; }
    std::uint8_t EmergencyBit() const;
    std::uint8_t FischerStatus();
    void FischerData(std::uint8_t v);
    void UartWrite(std::uint16_t reg, std::uint8_t v);
    std::uint8_t UartRead(std::uint16_t reg);
    bool Failing();

    TSettings m_s;
    StepClock* m_clock;
    std::uint16_t m_fischer;
    PhaseLayout m_layout;

    std::function<std::uint8_t(const SimPort&)> m_switches;
    std::function<bool(const SimPort&)> m_emergency;
    std::function<void(Nanos)> m_onStep;
    bool m_uartStuck = false;
    bool m_uartMute = false;
    std::uint64_t m_failFrom = ~0ull;
    std::uint64_t m_accesses = 0;
    MachineError m_failure;

    bool m_keepLog = false;
    std::vector<PortWrite> m_log;
    std::uint64_t m_writes = 0;

    // Output side and motors.
    std::uint8_t m_out = 0;
    std::uint64_t m_outputsTaken = 0;
    std::array<int, 2> m_phase{0, 0};  // table index last seen, -1 unknown
    std::array<std::int64_t, 2> m_motorPos{0, 0};
    std::array<std::uint64_t, 2> m_motorSteps{0, 0};
    std::uint64_t m_phaseJumps = 0;
    Nanos m_lastStepTime = 0;

    // Shift-register board on the parallel port.
    std::uint8_t m_fData = 0;
    std::uint8_t m_fOutShift = 0;
    std::uint8_t m_fInShift = 0;
    int m_fBusyReads = 0;

    // Card with an 8255: control word, selected module and direction.
    std::uint8_t m_ppiControl = 0;
    int m_module = 0;
    bool m_moduleRead = false;
    std::array<std::uint8_t, 4> m_moduleOut{};

    // UART board.
    std::uint8_t m_lcr = 0;
    bool m_expectData = false;
    std::deque<std::uint8_t> m_rx;

    // Nibble board: control register of the parallel port.
    std::uint8_t m_lptControl = 0;
};

}  // namespace ruma::machine
