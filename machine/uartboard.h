// "AK-RS" (19200 baud) and the serial board at 9600 baud: a board behind a
// UART at UartBase that takes command bytes. Registers: data U, interrupt
// enable U + 1, line control U + 3, modem control U + 4, line status U + 5.
#pragma once
#include "machine/board.h"

namespace ruma::machine {

class UartBoard final : public Board {
public:
    enum Baud { Baud19200, Baud9600 };
    UartBoard(TSettings& s, PortIO& port, Baud baud) : Board(s, port), m_baud(baud) {}

    void Start(std::uint16_t) override { UartInit(); }
    // Output: "Q" and the byte.
    void WriteOutputs(std::uint8_t b) override;
    // Input: $D3, then the board's answer.
    std::uint8_t ReadInputs() override;

    void UartInit();

    // 0 after a received byte, -1 after a receive time-out, else the last
    // output byte.
    std::int32_t UartStatus = 0;

    // Polls of the UART's line status before it counts as not there; at
    // about a microsecond per read, some 30 ms.
    static constexpr int kUartPolls = 30000;

private:
    bool Send(std::uint8_t b);
    std::uint8_t Receive();

    Baud m_baud;
};

}  // namespace ruma::machine
