#include "simport.h"

#include "machine/lptoutputboard.h"
#include "machine/machinetypes.h"

#include <algorithm>
#include <vector>

namespace ruma::machine {

namespace {
}

SimPort::SimPort(const TSettings& s, StepClock* clock, std::uint16_t fischerPort)
    : m_s(s), m_clock(clock), m_fischer(fischerPort), m_layout(PhaseLayoutFor(s.MachineType, s.InterfaceType))
{
}

bool SimPort::Failing()
{
    if (++m_accesses < m_failFrom)
        return false;
    if (!m_failure)
        m_failure = {TextId::PortFailed, {"", "the simulated device went away"}};
    return true;
}

void SimPort::HomeSwitchesAtOrigin()
{
    // The switches the home probe looks for (those acting on its steps of
    // +1; a type with switches only for -1 has them as its home switches).
    struct Closing {
        int motor;
        std::uint8_t bit;
        bool activeLow;
    };
    std::vector<Closing> closing;
    const MachineRow& row = RowOf(m_s.MachineType);
    for (int motor = 0; motor < 2; ++motor) {
        const auto& switches = motor == 0 ? row.homeX : row.homeY;
        const bool forward =
            std::any_of(switches.begin(), switches.end(), [](const HomeSwitch& w) { return w.direction > 0; });
        for (const HomeSwitch& w : switches)
            if (w.direction > 0 || (w.direction < 0 && !forward))
                closing.push_back({motor, static_cast<std::uint8_t>(1u << w.bit), w.activeLow});
    }
    SetSwitches([closing](const SimPort& p) {
        std::uint8_t in = 0;
        for (const Closing& c : closing)
            if ((p.MotorPosition(c.motor) <= 0) != c.activeLow)
                in |= c.bit;
        return in;
    });
}

std::uint8_t SimPort::EmergencyBit() const
{
    // Active high (-1): pressed reads 1. Otherwise (1, or not used) the
    // input idles high and pressed reads 0.
    const bool pressed = m_emergency && m_emergency(*this);
    const bool high = m_s.EmergencyInput == -1 ? pressed : !pressed;
    return high ? 0x20 : 0;
}

void SimPort::TakeOutput(std::uint8_t b)
{
    m_out = b;
    ++m_outputsTaken;
    if (m_layout.table.empty())
        return;
    const bool zeroIsPattern = std::find(m_layout.table.begin(), m_layout.table.end(), 0) != m_layout.table.end();
    if (b == 0 && !zeroIsPattern) {
        // Coils off; the engine starts the next run at phase 0. (Where 0 is
        // a pattern, the motors really take phase 0.)
        m_phase = {0, 0};
        return;
    }
    const int n = static_cast<int>(m_layout.table.size());
    bool moved = false;
    for (int motor = 0; motor < 2; ++motor) {
        const int shift = motor == 0 ? m_layout.shift1 : m_layout.shift2;
        const std::uint8_t field = (b >> shift) & m_layout.fieldMask;
        int index = -1;
        for (int i = 0; i < n; ++i)
            if (m_layout.table[i] == field)
                index = i;
        if (field == 0 && index < 0)
            continue;  // this motor's coils are off; its phase is kept
        if (index < 0 || m_phase[motor] < 0) {
            m_phase[motor] = index;
            continue;
        }
        const int delta = ((index - m_phase[motor]) % n + n) % n;
        if (delta == 1) {
            --m_motorPos[motor];
        } else if (delta == n - 1) {
            ++m_motorPos[motor];
        } else if (delta != 0) {
            ++m_phaseJumps;
        }
        if (delta != 0) {
            ++m_motorSteps[motor];
            moved = true;
        }
        m_phase[motor] = index;
    }
    if (moved) {
        m_lastStepTime = m_clock ? m_clock->Now() : 0;
        if (m_onStep)
            m_onStep(m_lastStepTime);
    }
}

// The shift-register board: D2 data, D3 clock, D0 latch, D1 load inputs;
// the input bits come out one by one on status bit 7, highest first. The
// board's input bit 4 reads 0 while output bit 2 is set, which is how the
// probe recognises it.
void SimPort::FischerData(std::uint8_t v)
{
    const bool clockEdge = !(m_fData & 0x08) && (v & 0x08);
    const bool latchEdge = !(m_fData & 0x01) && (v & 0x01);
    if (clockEdge) {
        if (v & 0x02) {
            m_fInShift = static_cast<std::uint8_t>((SwitchByte() & ~0x10) | ((m_out & 0x04) ? 0 : 0x10));
        } else {
            m_fOutShift = static_cast<std::uint8_t>((m_fOutShift << 1) | ((v >> 2) & 1));
            m_fInShift = static_cast<std::uint8_t>(m_fInShift << 1);
        }
    }
    if (latchEdge)
        TakeOutput(m_fOutShift);
    // D7 set triggers the board's busy line for a few status reads (the port
    // search looks for it).
    if (v & 0x80)
        m_fBusyReads = 3;
    m_fData = v;
}

std::uint8_t SimPort::FischerStatus()
{
    std::uint8_t bit7 = (m_fInShift & 0x80) ? 0x80 : 0;
    if (m_fBusyReads > 0) {
        --m_fBusyReads;
        bit7 = 0x80;
    }
    return static_cast<std::uint8_t>(bit7 | EmergencyBit());
}

void SimPort::UartWrite(std::uint16_t reg, std::uint8_t v)
{
    const bool dlab = m_lcr & 0x80;
    if (reg == 3) {
        m_lcr = v;
        return;
    }
    if (reg != 0 || dlab)
        return;  // divisor, interrupt enable, modem control
    if (m_uartStuck)
        return;
    if (m_expectData) {
        m_expectData = false;
        TakeOutput(v);
    } else if (v == 0x51) {
        m_expectData = true;
    } else if (v == 0xD3 && !m_uartMute) {
        m_rx.push_back(SwitchByte());
    }
}

std::uint8_t SimPort::UartRead(std::uint16_t reg)
{
    if (reg == 5) {
        std::uint8_t lsr = m_uartStuck ? 0 : 0x60;
        if (!m_rx.empty())
            lsr |= 0x01;
        return lsr;
    }
    if (reg == 0 && !(m_lcr & 0x80)) {
        if (m_rx.empty())
            return 0;
        std::uint8_t b = m_rx.front();
        m_rx.pop_front();
        return b;
    }
    return 0;
}

void SimPort::Write(std::uint16_t port, std::uint8_t value)
{
    if (Failing())
        return;
    ++m_writes;
    if (m_keepLog)
        m_log.push_back({m_clock ? m_clock->Now() : 0, port, value});
    const std::uint16_t card = m_s.CardBase, uart = m_s.UartBase;
    switch (m_s.InterfaceType) {
    case InterfaceKind::Fischer:
        if (port == m_fischer)
            FischerData(value);
        break;
    case InterfaceKind::ModuleBus:
        if (port == card + 3) {
            m_ppiControl = value;
        } else if (port == card + 1) {
            m_module = 0;
            for (int m = 1; m <= 4; ++m) {
                const int shift = 2 * (m - 1);
                const int sel = (value >> shift) & 3;
                if (sel == 1 || sel == 3) {
                    m_module = m;
                    m_moduleRead = sel == 3;
                }
            }
        } else if (port == card && m_ppiControl == 0x89 && m_module > 0 && !m_moduleRead) {
            m_moduleOut[m_module - 1] = value;
            if (m_module == 1)
                TakeOutput(value);
        }
        break;
    case InterfaceKind::AkRs:
    case InterfaceKind::SerialBoard:
        if (port >= uart && port < uart + 8)
            UartWrite(static_cast<std::uint16_t>(port - uart), value);
        break;
    case InterfaceKind::Oktobus:
        if (port == card)
            TakeOutput(value);
        break;
    case InterfaceKind::OktoLpt:
        if (port == card)
            TakeOutput(value);
        else if (port == card + 2)
            m_lptControl = value;
        break;
    case InterfaceKind::ProvisLpt:
        if (port == card)
            TakeOutput(value);
        break;
    case InterfaceKind::TesselLpt:
        if (port == kTesselPort)
            TakeOutput(value);
        break;
    default: break;
    }
}

std::uint8_t SimPort::Read(std::uint16_t port)
{
    if (Failing())
        return 0xFF;
    const std::uint16_t card = m_s.CardBase, uart = m_s.UartBase;
    switch (m_s.InterfaceType) {
    case InterfaceKind::Fischer:
        if (port == m_fischer + 1)
            return FischerStatus();
        break;
    case InterfaceKind::ModuleBus:
        if (port == card && m_ppiControl == 0x99 && m_module == 1 && m_moduleRead)
            return SwitchByte();
        break;
    case InterfaceKind::AkRs:
    case InterfaceKind::SerialBoard:
        if (port >= uart && port < uart + 8)
            return UartRead(static_cast<std::uint16_t>(port - uart));
        break;
    case InterfaceKind::Oktobus:
        if (port == card + 1)
            return SwitchByte();
        break;
    case InterfaceKind::OktoLpt:
        if (port == card + 1) {
            // Two nibbles, chosen by the control register, inverted as the
            // port's status lines are; see the nibble read of the driver.
            const std::uint8_t in = SwitchByte();
            std::uint8_t s = m_lptControl == 0x0F ? static_cast<std::uint8_t>(((in & 0x0F) << 4) ^ 0x8F)
                                                  : static_cast<std::uint8_t>((in & 0xF0) ^ 0x8F);
            if (m_s.EmergencyInput != 0 && port == m_s.LptBase + 1)
                s = static_cast<std::uint8_t>((s & ~0x20) | EmergencyBit());
            return s;
        }
        break;
    default: break;
    }
    // The status register of the parallel port that carries the emergency
    // input; every other port without a board floats high.
    if (m_s.LptBase != 0 && port == m_s.LptBase + 1)
        return static_cast<std::uint8_t>(0x1F | EmergencyBit());
    return 0xFF;
}

}  // namespace ruma::machine
