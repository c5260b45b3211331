// "PROVIS an LPT" and "Tessel an LPT": eight outputs on the data register of
// a parallel port, no inputs. PROVIS sits at CardBase, Tessel always at
// $378.
#pragma once
#include "machine/board.h"
#include "machine/lptbases.h"

namespace ruma::machine {

inline constexpr std::uint16_t kTesselPort = kLpt1Base;

class LptOutputBoard final : public Board {
public:
    enum Where { AtCardBase, AtTesselPort };
    LptOutputBoard(TSettings& s, PortIO& port, Where where) : Board(s, port), m_where(where) {}

    void Start(std::uint16_t base) override
    {
        if (m_where == AtCardBase)
            m_s.CardBase = base;
        m_port.Write(Port(), 0);
    }
    void WriteOutputs(std::uint8_t b) override { m_port.Write(Port(), b); }

private:
    std::uint16_t Port() const { return m_where == AtCardBase ? m_s.CardBase : kTesselPort; }
    Where m_where;
};

}  // namespace ruma::machine
