// GRBL 1.1's own words: what its error and alarm numbers mean, and its
// status reports. These are the controller's texts, quoted as its
// documentation gives them, so an operator can look them up there.
#pragma once
#include <string>
#include <string_view>

namespace ruma::machine {

// "unknown error" / "unknown alarm" for numbers GRBL 1.1 does not define
// (grblHAL adds a few of its own).
std::string_view GrblErrorMeaning(int code);
std::string_view GrblAlarmMeaning(int code);

// One status report "<Run|MPos:1.000,2.000,0.000|FS:500,0|Ov:100,100,100|Bf:15,127>".
struct GrblStatus {
    std::string state;  // "Idle", "Run", "Hold", "Alarm", ...
    int substate = -1;  // "Hold:0" gives 0; -1 when none
    double pos[4] = {0, 0, 0, 0};
    bool workPos = false;  // WPos rather than MPos
    bool havePos = false;
    double feed = -1;  // mm/min; -1 when not reported
    int spindle = -1;
    int overrides[3] = {100, 100, 100};  // feed, rapid, spindle %
    bool haveOverrides = false;
    int plannerFree = -1;  // Bf: blocks and bytes available
    int bufferFree = -1;
    double wco[4] = {0, 0, 0, 0};
    bool haveWco = false;
};

// False when line is no status report.
bool ParseGrblStatus(std::string_view line, GrblStatus& out);

}  // namespace ruma::machine
