// Opens the port backend that the setting PORTACCESS names.
#pragma once
#include "machine/portio.h"
#include "machine/settings.h"
#include "machine/simport.h"

#include <memory>

namespace ruma::machine {

struct PortAccess {
    std::unique_ptr<PortIO> port;
    SimPort* sim = nullptr;  // the same object when the backend is the simulation
    MachineError error;      // set when the backend cannot be used
};

// sim: a simulated port space with the board of the interface type, timed
// by clock. ppdev: the parallel ports of the settings claimed now (only for
// the interfaces on the parallel port). direct: the right to the ports
// asked for now.
PortAccess OpenPortAccess(const TSettings& s, StepClock* clock);

}  // namespace ruma::machine
