#include "portaccess.h"

#include "machine/directport.h"
#include "machine/ppdevport.h"

#include <vector>

namespace ruma::machine {

bool OnParallelPort(int interfaceType)
{
    switch (interfaceType) {
    case 1: case 5: case 6: case 7:
        return true;
    default:
        return false;
    }
}

PortAccess OpenPortAccess(const TSettings& s, StepClock* clock)
{
    PortAccess a;
    switch (s.PortAccess) {
    case PortAccessMode::Sim: {
        // The shift-register board answers where the settings put it, or on
        // the first parallel port when the port search has to find it.
        auto sim = std::make_unique<SimPort>(s, clock, s.PortAddress != 0 ? s.PortAddress : 0x378);
        a.sim = sim.get();
        a.port = std::move(sim);
        break;
    }
    case PortAccessMode::Ppdev: {
        if (!OnParallelPort(s.InterfaceType) && s.InterfaceType != 0 && s.InterfaceType < 9) {
            a.error = {TextNeedsDirect, {std::to_string(s.InterfaceType)}};
            return a;
        }
        auto pp = std::make_unique<PpdevPort>();
        // Claimed now so that missing rights show before the run; the port
        // search claims the others when it looks at them.
        std::vector<std::uint16_t> bases;
        if (s.PortAddress != 0)
            bases.push_back(s.PortAddress);
        if (s.InterfaceType == 5 || s.InterfaceType == 6)
            bases.push_back(s.CardBase);
        if (s.InterfaceType == 7)
            bases.push_back(0x378);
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
