// A step engine on the simulated port and clock, with an operator whose
// events arrive at given polls: everything a test of the cut needs.
#pragma once
#include "machine/simport.h"
#include "machine/stepengine.h"

#include <map>

namespace ruma::machine::test {

class ScriptedInput final : public OperatorInput {
public:
    OperatorEvent Poll() override
    {
        ++polls;
        auto it = at.find(polls);
        return it == at.end() ? OperatorEvent::None : it->second;
    }
    std::map<std::uint64_t, OperatorEvent> at;  // poll number (from 1) -> event
    std::uint64_t polls = 0;
};

// Machine type 1 on its shift-register board at $378, 7 mm/s, 0.05 mm.
inline TSettings ShiftRegisterMachine()
{
    TSettings s;
    s.MachineType = 1;
    s.InterfaceType = 1;
    s.PortIndex = 1;
    s.PortAddress = 0x378;
    s.PortUnknown = false;
    return s;
}

inline TSettings MachineOfType(int machineType, int interfaceType)
{
    TSettings s = ShiftRegisterMachine();
    s.MachineType = machineType;
    s.InterfaceType = interfaceType;
    if (interfaceType == 5 || interfaceType == 6)
        s.CardBase = 0x378;
    return s;
}

struct EngineRig {
    explicit EngineRig(const TSettings& settings, std::uint16_t fischerPort = 0x378)
        : s(settings), port(s, &clock, fischerPort), engine(s, port, clock, input)
    {
        port.KeepLog(true);
    }
    // The cut run's preparation: speed, readiness, start.
    bool Start()
    {
        engine.Motion().TargetDelay = engine.Planner().SpeedToDelay(engine.Settings().CutSpeed);
        const std::uint16_t base = InterfaceBase(engine.Settings());
        if (!engine.RunReady(base))
            return false;
        engine.MachineStart(base);
        engine.BeginRun();
        // A move starts its steps at the start period; here single steps
        // run at the cut speed.
        engine.Motion().CurrentDelay = engine.Motion().TargetDelay;
        return true;
    }

    TSettings s;
    SimClock clock;
    SimPort port;
    ScriptedInput input;
    StepEngine engine;
};

}  // namespace ruma::machine::test
