/*
 * Bytes travel bit by bit, highest first, through the data port p and the status port p + 1. The
 * port searches use the same transfers to see whether a board reacts, and store the result in
 * LptBase for all later calls.
 */
#include "fischerboard.h"

#include "machine/lptbases.h"

namespace ruma::machine {

namespace {
}

void FischerBoard::ShiftOutAt(std::uint16_t p, std::uint8_t b)
{
    if (p == 0)
        return;
    for (int bit = 7; bit >= 0; --bit) {
        // A 1 bit writes 0x34 then 0x3C, a 0 bit 0x30 then 0x38: the data is set before the clock
        // rises.
        const std::uint8_t v = (b >> bit) & 1 ? 0x34 : 0x30;
        m_port.Write(p, v);
        m_port.Write(p, v | 0x08);
    }
    m_port.Write(p, 0x39);
}

std::uint8_t FischerBoard::ShiftInAt(std::uint16_t p)
{
    if (p == 0)
        return 0;
    m_port.Write(p, 0x32);
    m_port.Write(p, 0x3A);
    std::uint8_t result = 0;
    for (int i = 0; i < 8; ++i) {
        m_port.Read(p + 1);
        // Only the second read counts. The first bit taken ends up as bit 7 after the later
        // shifts.
        const std::uint8_t s = m_port.Read(p + 1);
        result = static_cast<std::uint8_t>(result << 1);
        if (s & 0x80)
            result |= 1;
        m_port.Write(p, 0x30);
        m_port.Write(p, 0x38);
    }
    return result;
}

// Input bit 4 must read 0 after sending 4 and 1 after sending 0, so a line stuck at either level
// fails.
bool FischerBoard::Probe(std::uint16_t p)
{
    ShiftOutAt(p, 0);
    ShiftOutAt(p, 4);
    bool found = (ShiftInAt(p) & 0x10) == 0;
    ShiftOutAt(p, 0);
    if ((ShiftInAt(p) & 0x10) == 0)
        found = false;
    return found;
}

bool FischerBoard::TestPort(std::uint16_t p)
{
    const std::uint16_t status = p + 1;
    if (m_port.Read(status) & 0x80)
        return false;
    m_port.Write(p, 0x90);
    m_port.Write(p, 0x38);
    if (!(m_port.Read(status) & 0x80))
        return false;
    // The line must fall again within 254 reads; one that stays high is no board.
    for (int i = 1; i < 255; ++i)
        if (!(m_port.Read(status) & 0x80))
            return true;
    return false;
}

std::uint16_t FischerBoard::FindPort(FindPortVariant variant)
{
    std::uint16_t found = 0;
    for (std::uint16_t p : kLptBases) {
        bool ok;
        if (variant == FindPortVariant::A) {
            ok = Probe(p);
        } else {
            ShiftOutAt(p, 0);
            ok = TestPort(p);
        }
        if (ok) {
            found = p;
            break;
        }
    }
    m_s.LptBase = found;
    return found;
}

void FischerBoard::Prepare(std::uint16_t)
{
    if (m_s.LptUnknown)
        FindPort(FindPortVariant::B);
}

}  // namespace ruma::machine
