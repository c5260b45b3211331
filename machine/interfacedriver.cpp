#include "interfacedriver.h"

namespace ruma::machine {

namespace {
constexpr std::uint16_t kLptBases[] = {0x378, 0x278, 0x3BC};
}

// --- shift registers on the parallel port ---------------------------------
// D2 carries the data, D3 the clock, D0 latches, D1 loads the inputs; D4 and
// D5 stay 1.

void InterfaceDriver::ShiftOutAt(std::uint16_t p, std::uint8_t b)
{
    if (p == 0)
        return;
    for (int bit = 7; bit >= 0; --bit) {
        const std::uint8_t v = (b >> bit) & 1 ? 0x34 : 0x30;
        m_port.Write(p, v);
        m_port.Write(p, v | 0x08);
    }
    m_port.Write(p, 0x39);
}

std::uint8_t InterfaceDriver::ShiftInAt(std::uint16_t p)
{
    if (p == 0)
        return 0;
    m_port.Write(p, 0x32);
    m_port.Write(p, 0x3A);
    std::uint8_t result = 0;
    for (int i = 0; i < 8; ++i) {
        m_port.Read(p + 1);
        const std::uint8_t s = m_port.Read(p + 1);
        result = static_cast<std::uint8_t>(result << 1);
        if (s & 0x80)
            result |= 1;
        m_port.Write(p, 0x30);
        m_port.Write(p, 0x38);
    }
    return result;
}

bool InterfaceDriver::Probe(std::uint16_t p)
{
    ShiftOutAt(p, 0);
    ShiftOutAt(p, 4);
    bool found = (ShiftInAt(p) & 0x10) == 0;
    ShiftOutAt(p, 0);
    if ((ShiftInAt(p) & 0x10) == 0)
        found = false;
    return found;
}

bool InterfaceDriver::TestPort(std::uint16_t p)
{
    const std::uint16_t status = p + 1;
    if (m_port.Read(status) & 0x80)
        return false;
    m_port.Write(p, 0x90);
    m_port.Write(p, 0x38);
    if (!(m_port.Read(status) & 0x80))
        return false;
    for (int i = 1; i < 255; ++i)
        if (!(m_port.Read(status) & 0x80))
            return true;
    return false;
}

std::uint16_t InterfaceDriver::FindPort(FindPortVariant variant)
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
    m_s.PortAddress = found;
    return found;
}

// --- 8255 cards -------------------------------------------------------------
// Port A = base, port B = base + 1, control = base + 3.

void InterfaceDriver::Select(int module, int rw)
{
    const unsigned v = static_cast<unsigned>(rw * 2 + 1) << (2 * (module - 1));
    m_port.Write(m_base + 1, static_cast<std::uint8_t>(v % 256));
}

void InterfaceDriver::ModuleWrite(int module, std::uint8_t b)
{
    m_port.Write(m_base + 3, 0x89);  // port A output
    Select(module, 0);
    m_port.Write(m_base, b);
    ModuleShadow[module - 1] = b;
}

std::uint8_t InterfaceDriver::ModuleRead(int module)
{
    m_port.Write(m_base + 3, 0x99);  // port A input
    Select(module, 1);
    // The former program paused two loop rounds here; a port read takes
    // longer than that.
    return m_port.Read(m_base);
}

void InterfaceDriver::ModuleInit()
{
    ModuleShadow = {0, 0, 0, 0};
    ModuleWrite(1, 0);
    m_port.Write(m_base + 3, 0x99);
}

void InterfaceDriver::CardInit()
{
    m_port.Write(m_base + 3, 0x82);
    m_port.Write(m_base + 2, 0x89);
    m_port.Write(m_base + 2, 0x10);
}

// --- UART boards --------------------------------------------------------------
// Data U, interrupt enable U + 1, line control U + 3, modem control U + 4,
// line status U + 5.

bool InterfaceDriver::UartSend(std::uint8_t b)
{
    if (m_failure)
        return false;
    const std::uint16_t u = m_s.UartBase;
    for (int i = 0; i < kUartPolls; ++i) {
        if (m_port.Read(u + 5) & 0x20) {
            m_port.Write(u, b);
            return true;
        }
    }
    // A board that is not there (or not powered) never takes a byte; the
    // former program waited here for ever.
    m_failure = {TextUartNotReady, {HexPort(u)}};
    return false;
}

std::uint8_t InterfaceDriver::UartReceive()
{
    if (m_failure)
        return 0;
    const std::uint16_t u = m_s.UartBase;
    for (int i = 0; i < kUartPolls; ++i) {
        if (m_port.Read(u + 5) & 0x01) {
            UartStatus = 0;
            return m_port.Read(u);
        }
    }
    UartStatus = -1;
    // Without an answer the switches are unknown; moving on would ignore
    // the limit and home switches.
    m_failure = {TextUartNoAnswer, {HexPort(u)}};
    return 0;
}

void InterfaceDriver::UartWrite(std::uint8_t b)
{
    if (UartSend(0x51) && UartSend(b))
        UartStatus = b;
}

std::uint8_t InterfaceDriver::UartRead()
{
    if (!UartSend(0xD3))
        return 0;
    return UartReceive();
}

void InterfaceDriver::UartInit(bool fast)
{
    const std::uint16_t u = m_s.UartBase;
    m_port.Write(u + 4, 3);
    m_port.Write(u + 3, 0x80);
    m_port.Write(u, fast ? 6 : 12);  // divisor: 19200 or 9600 baud
    m_port.Write(u + 1, 0);
    m_port.Write(u + 3, 7);  // 8 data bits, 2 stop bits, no parity
    m_port.Write(u + 1, 0);
    m_port.Read(u);
    if (fast) {
        UartWrite(0);
        UartSend(0xB0);
    } else {
        UartWrite(3);
    }
}

// --- nibble input on the parallel port -------------------------------------

std::uint8_t InterfaceDriver::NibbleRead()
{
    const std::uint16_t b = m_s.CardBase;
    m_port.Write(b + 2, 0x0F);
    const std::uint8_t s1 = m_port.Read(b + 1);
    m_port.Write(b + 2, 0x0E);
    const std::uint8_t s2 = m_port.Read(b + 1);
    return static_cast<std::uint8_t>((s2 ^ 0x8F) + ((s1 ^ 0x8F) >> 4));
}

// --- the five operations ------------------------------------------------------

void InterfaceDriver::WriteZero(std::uint16_t base)
{
    m_s.CardBase = base;
    m_port.Write(base, 0);
}

void InterfaceDriver::PrepareInterface(std::uint16_t base)
{
    // The shift-register board is searched for first; every other board
    // starts as it does for a run.
    if (m_s.InterfaceType == 1) {
        m_base = base;
        if (m_s.PortUnknown)
            FindPort(FindPortVariant::B);
        return;
    }
    StartInterface(base);
}

void InterfaceDriver::StartInterface(std::uint16_t base)
{
    m_base = base;
    switch (m_s.InterfaceType) {
    case 1: ShiftOut(0); break;
    case 2: ModuleInit(); break;
    case 3: UartInit(true); break;
    case 4: CardInit(); break;
    case 5: case 6: WriteZero(base); break;
    case 7: m_port.Write(kTesselPort, 0); break;
    case 8: UartInit(false); break;
    default: break;
    }
}

void InterfaceDriver::WriteOutputs(std::uint8_t b)
{
    switch (m_s.InterfaceType) {
    case 1: ShiftOut(b); break;
    case 2: ModuleWrite(1, b); break;
    case 3: case 8: UartWrite(b); break;
    case 4:
        m_port.Write(m_base, b);
        m_port.Write(m_base, b);
        break;
    case 5: case 6: m_port.Write(m_s.CardBase, b); break;
    case 7: m_port.Write(kTesselPort, b); break;
    default: break;
    }
}

std::uint8_t InterfaceDriver::ReadInputs()
{
    switch (m_s.InterfaceType) {
    case 1: return ShiftIn();
    case 2: return ModuleRead(1);
    case 3: case 8: return UartRead();
    case 4: return m_port.Read(m_base + 1);
    case 5: return NibbleRead();
    default: return 0;
    }
}

}  // namespace ruma::machine
