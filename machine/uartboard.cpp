#include "uartboard.h"

namespace ruma::machine {

bool UartBoard::Send(std::uint8_t b)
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
    m_failure = {TextId::UartNotReady, {HexPort(u)}};
    return false;
}

std::uint8_t UartBoard::Receive()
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
    m_failure = {TextId::UartNoAnswer, {HexPort(u)}};
    return 0;
}

void UartBoard::WriteOutputs(std::uint8_t b)
{
    if (Send(0x51) && Send(b))
        UartStatus = b;
}

std::uint8_t UartBoard::ReadInputs()
{
    if (!Send(0xD3))
        return 0;
    return Receive();
}

void UartBoard::UartInit()
{
    const bool fast = m_baud == Baud19200;
    const std::uint16_t u = m_s.UartBase;
    m_port.Write(u + 4, 3);
    m_port.Write(u + 3, 0x80);
    m_port.Write(u, fast ? 6 : 12);  // divisor: 19200 or 9600 baud
    m_port.Write(u + 1, 0);
    m_port.Write(u + 3, 7);  // 8 data bits, 2 stop bits, no parity
    m_port.Write(u + 1, 0);
    m_port.Read(u);
    if (fast) {
        WriteOutputs(0);
        Send(0xB0);
    } else {
        WriteOutputs(3);
    }
}

}  // namespace ruma::machine
