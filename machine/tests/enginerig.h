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
    s.MachineType = MachineKind::Fischer;
    s.InterfaceType = InterfaceKind::Fischer;
    s.BaseIndex = 1;
    s.LptBase = 0x378;
    s.LptUnknown = false;
    return s;
}

inline TSettings MachineOfType(int machineType, int interfaceType)
{
    TSettings s = ShiftRegisterMachine();
    s.MachineType = static_cast<MachineKind>(machineType);
    s.InterfaceType = static_cast<InterfaceKind>(interfaceType);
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
    // The start of every run.
    bool Start(const RunStart& start = {}) { return engine.Start(start); }
    // The limit and home counters of the started run.
    RunState& Run() { return engine.m_r; }

    TSettings s;
    SimClock clock;
    SimPort port;
    ScriptedInput input;
    StepEngine engine;
};

}  // namespace ruma::machine::test
