// "Verbindung prüfen" for a G-code controller: open the device, reset the
// controller, read its banner and "$I", and say what answered or why
// nothing did.
#pragma once
#include "common/textid.h"
#include "machine/gcode/posixserial.h"

#include <functional>
#include <string>
#include <vector>

namespace ruma::machine {

struct GrblProbeResult {
    bool found = false;
    std::string banner;   // "Grbl 1.1h ['$' for help]"
    std::string version;  // of [VER:...]
    int receiveBuffer = 0;
    int plannerBlocks = 0;
    // found: GcodeFound with its arguments; else why not.
    TextId text = TextId::None;
    std::vector<std::string> args;
};

// On an open line; now gives milliseconds (the steady clock when empty).
GrblProbeResult ProbeGrbl(GrblLine& line, const std::string& deviceName, const std::function<std::int64_t()>& now = {});
// Opens the device at the baud rate first.
GrblProbeResult ProbeGrblDevice(const std::string& device, int baud);

}  // namespace ruma::machine
