// The rules of the G-code cut's window without the window: which key asks
// for what, and what the displays show of the controller's status reports.
#pragma once
#include "machine/gcode/grblrunner.h"

namespace ruma::machine {

// The operator's keys (Qt key codes; keypad: the key came from the numeric
// keypad). The speed keys and arrows change the feed override, "0" puts it
// back to 100 %, the space bar pauses and continues, any other key stops,
// as any other key stops a cut on the step-driven machines.
GrblRequest RequestForKey(int key, bool keypad, bool paused);

struct GrblCutDisplay {
    int percent = 0;              // of the path's length
    double remainingSeconds = 0;  // at the feed reported; -1 while unknown
    double feed = 0;              // mm/min reported (the effective feed)
    int overridePercent = 100;
    int speedTenths = 0;  // the feed as the speed display shows speeds: tenths of mm/s
    double x = 0, y = 0;
    bool havePosition = false;
};

GrblCutDisplay DisplayOf(const GrblStream& stream, const GcodeProgram& program, double programFeed);

}  // namespace ruma::machine
