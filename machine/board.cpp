/*
 * Chooses the interface board for a run from the settings and reads the emergency input, which
 * works from LptBase and the setting alone and so is the same code for whichever board was made.
 */
#include "board.h"

#include "machine/fischerboard.h"
#include "machine/lptoutputboard.h"
#include "machine/modulebusboard.h"
#include "machine/oktobusboard.h"
#include "machine/oktolptboard.h"
#include "machine/uartboard.h"

namespace ruma::machine {

namespace {

// No interface, or the serial controller: nothing to write or read.
class NoBoard final : public Board {
public:
    using Board::Board;
    void Start(std::uint16_t) override {}
    void WriteOutputs(std::uint8_t) override {}
};

}  // namespace

bool Board::EmergencyActive()
{
    // Setting 0 returns before the port is read, so no hardware is touched.
    if (m_s.EmergencyInput == 0)
        return false;
    const bool bit = (m_port.Read(static_cast<std::uint16_t>(m_s.LptBase + 1)) & 0x20) != 0;
    // With setting 1, a status byte of 0x00 gives true and 0x20 false; other non-zero settings
    // give the reverse.
    return m_s.EmergencyInput == 1 ? !bit : bit;
}

// The board keeps references to s and port, so both must outlive it.
std::unique_ptr<Board> MakeBoard(TSettings& s, PortIO& port)
{
    switch (s.InterfaceType) {
    case InterfaceKind::Fischer: return std::make_unique<FischerBoard>(s, port);
    case InterfaceKind::ModuleBus: return std::make_unique<ModuleBusBoard>(s, port);
    case InterfaceKind::AkRs: return std::make_unique<UartBoard>(s, port, UartBoard::Baud19200);
    case InterfaceKind::Oktobus: return std::make_unique<OktobusBoard>(s, port);
    case InterfaceKind::OktoLpt: return std::make_unique<OktoLptBoard>(s, port);
    case InterfaceKind::ProvisLpt: return std::make_unique<LptOutputBoard>(s, port, LptOutputBoard::AtCardBase);
    case InterfaceKind::TesselLpt: return std::make_unique<LptOutputBoard>(s, port, LptOutputBoard::AtTesselPort);
    case InterfaceKind::SerialBoard: return std::make_unique<UartBoard>(s, port, UartBoard::Baud9600);
    case InterfaceKind::None:
    case InterfaceKind::Controller: break;
    }
    // Reached by the two cases that break and by a value outside the enumeration, so the result is
    // not null.
    return std::make_unique<NoBoard>(s, port);
}

}  // namespace ruma::machine
