#include "portaccess.h"

#include "machine/directport.h"
#include "machine/lptbases.h"
#include "machine/ppdevport.h"

#include <vector>

namespace ruma::machine {

PortAccess OpenPortAccess(const TSettings& s, StepClock* clock)
{
    PortAccess a;
    switch (s.PortAccess) {
    case PortAccessMode::Sim: {
        // The shift-register board answers where the settings put it, or on
        // the first parallel port when the port search has to find it.
        auto sim = std::make_unique<SimPort>(s, clock, s.LptBase != 0 ? s.LptBase : kLpt1Base);
        a.sim = sim.get();
        a.port = std::move(sim);
        break;
    }
    case PortAccessMode::Ppdev: {
        // Cards on the bus and UART boards are no parallel ports.
        const BoardBase where = RowOf(s.InterfaceType).base;
        if (where == BoardBase::IsaCard || where == BoardBase::Uart) {
            a.error = {TextId::NeedsDirect, {std::to_string(ToNumber(s.InterfaceType))}};
            return a;
        }
        auto pp = std::make_unique<PpdevPort>();
        // Claimed now so that missing rights show before the run; the port
        // search claims the others when it looks at them.
        std::vector<std::uint16_t> bases;
        if (s.LptBase != 0)
            bases.push_back(s.LptBase);
        switch (RowOf(s.InterfaceType).base) {
        case BoardBase::ParallelCard: bases.push_back(s.CardBase); break;
        case BoardBase::FixedParallel: bases.push_back(kLpt1Base); break;
        default: break;
        }
        for (std::uint16_t base : bases) {
            if (MachineError e = pp->Open(base)) {
                a.error = e;
                return a;
            }
        }
        a.port = std::move(pp);
        break;
    }
    case PortAccessMode::Direct: {
        auto direct = std::make_unique<DirectPort>();
        if (MachineError e = direct->Open()) {
            a.error = e;
            return a;
        }
        a.port = std::move(direct);
        break;
    }
    }
    return a;
}

}  // namespace ruma::machine
