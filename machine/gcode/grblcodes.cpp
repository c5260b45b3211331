/*
 * Translates GRBL's numeric codes into text and its status reports into a GrblStatus. The meanings
 * are table lookups by number. A report is split at its bars into fields, and each field's value
 * list is read by Values with a strict number parser. The caller should pass the same GrblStatus
 * each time, because overrides and work offset are carried over from it when a report leaves them
 * out.
 */
#include "grblcodes.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace ruma::machine {

namespace {

// The index is the error number, so order matters: the empty entries at 0, 18 and 19 keep 20 and
// the later ones in place and are reported as unknown.
constexpr std::array<std::string_view, 39> kErrors = {
    "",
    "G-code words consist of a letter and a value. Letter was not found",
    "Numeric value format is not valid or missing an expected value",
    "Grbl '$' system command was not recognized or supported",
    "Negative value received for an expected positive value",
    "Homing cycle is not enabled via settings",
    "Minimum step pulse time must be greater than 3usec",
    "EEPROM read failed. Reset and restored to default values",
    "Grbl '$' command cannot be used unless Grbl is IDLE",
    "G-code locked out during alarm or jog state",
    "Soft limits cannot be enabled without homing also enabled",
    "Max characters per line exceeded. Line was not processed and executed",
    "Grbl '$' setting value exceeds the maximum step rate supported",
    "Safety door detected as opened and door state initiated",
    "Build info or startup line exceeded EEPROM line length limit",
    "Jog target exceeds machine travel. Command ignored",
    "Jog command with no '=' or contains prohibited g-code",
    "Laser mode requires PWM output",
    "",
    "",
    "Unsupported or invalid g-code command found in block",
    "More than one g-code command from same modal group found in block",
    "Feed rate has not yet been set or is undefined",
    "G-code command in block requires an integer value",
    "Two G-code commands that both require the use of the XYZ axis words were detected in the block",
    "A G-code word was repeated in the block",
    "A G-code command implicitly or explicitly requires XYZ axis words in the block, but none were detected",
    "N line number value is not within the valid range of 1 - 9,999,999",
    "A G-code command was sent, but is missing some required P or L value words in the line",
    "Grbl supports six work coordinate systems G54-G59. G59.1, G59.2, and G59.3 are not supported",
    "The G53 G-code command requires either a G0 seek or G1 feed motion mode to be active",
    "There are unused axis words in the block and G80 motion mode cancel is active",
    "A G2 or G3 arc was commanded but there are no XYZ axis words in the selected plane to trace the arc",
    "The motion command has an invalid target",
    "A G2 or G3 arc, traced with the radius definition, had a mathematical error when computing the arc geometry",
    "A G2 or G3 arc, traced with the offset definition, is missing the IJK offset word in the selected plane",
    "There are unused, leftover G-code words that aren't used by any command in the block",
    "The G43.1 dynamic tool length offset command cannot apply an offset to an axis other than its configured axis",
    "Tool number greater than max supported value",
};

// Indexed by alarm number as well; entry 0 only fills the place, as alarms start at 1.
constexpr std::array<std::string_view, 11> kAlarms = {
    "",
    "Hard limit triggered. Machine position is likely lost due to sudden and immediate halt",
    "G-code motion target exceeds machine travel. Machine position safely retained",
    "Reset while in motion. Grbl cannot guarantee position. Lost steps are likely",
    "Probe fail. The probe is not in the expected initial state before starting probe cycle",
    "Probe fail. Probe did not contact the workpiece within the programmed travel",
    "Homing fail. Reset during active homing cycle",
    "Homing fail. Safety door was opened during active homing cycle",
    "Homing fail. Cycle failed to clear limit switch when pulling off",
    "Homing fail. Could not find limit switch within search distance",
    "Homing fail. On dual axis machines, could not find the second limit switch for self-squaring",
};

// Copies the text because strtod needs a terminating zero, which a string_view does not promise.
// The whole text must be used up, so "1.5x" fails, though out has then already been written.
bool Number(std::string_view s, double& out)
{
    std::string t(s);
    char* end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return !t.empty() && end == t.c_str() + t.size();
}

// Accepts plain decimal digits with an optional minus; a leading plus, spaces or trailing
// characters make it fail.
bool Int(std::string_view s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Up to n comma-separated numbers.
template <typename T, typename F>
int Values(std::string_view s, T* out, int n, F parse)
{
    // Counts the values read and stops at the first bad one, so callers can demand a minimum.
    // "1.000,2.000,0.000" with n = 4 gives 3 and leaves the fourth element as it was; values
    // beyond n are ignored.
    int k = 0;
    while (k < n && !s.empty()) {
        const size_t comma = s.find(',');
        if (!parse(s.substr(0, comma), out[k]))
            return k;
        ++k;
        if (comma == std::string_view::npos)
            break;
        s.remove_prefix(comma + 1);
    }
    return k;
}

}  // namespace

std::string_view GrblErrorMeaning(int code)
{
    // The range is tested first, so the table is never indexed outside its bounds, also for
    // negative codes.
    if (code > 0 && code < static_cast<int>(kErrors.size()) && !kErrors[static_cast<size_t>(code)].empty())
        return kErrors[static_cast<size_t>(code)];
    return "unknown error";
}

std::string_view GrblAlarmMeaning(int code)
{
    if (code > 0 && code < static_cast<int>(kAlarms.size()))
        return kAlarms[static_cast<size_t>(code)];
    return "unknown alarm";
}

// Fills a local status and copies it to out only on success, so a rejected line leaves the
// caller's last status untouched. Apart from what is carried over, fields missing from the report
// return to their defaults, such as feed -1.
bool ParseGrblStatus(std::string_view line, GrblStatus& out)
{
    if (line.size() < 2 || line.front() != '<' || line.back() != '>')
        return false;
    line = line.substr(1, line.size() - 2);
    // Overrides and the work offset come only now and then; they stay.
    GrblStatus s;
    std::copy(std::begin(out.overrides), std::end(out.overrides), s.overrides);
    s.haveOverrides = out.haveOverrides;
    if (out.haveWco) {
        s.haveWco = true;
        std::copy(std::begin(out.wco), std::end(out.wco), s.wco);
    }
    bool first = true;
    while (!line.empty()) {
        const size_t bar = line.find('|');
        const std::string_view field = line.substr(0, bar);
        // Without a further bar the rest becomes empty, which ends the loop after this field.
        line = bar == std::string_view::npos ? std::string_view() : line.substr(bar + 1);
        // The first field is the state and has no key: "Hold:0" gives state "Hold" and substate 0,
        // "Idle" leaves the substate at -1.
        if (first) {
            first = false;
            const size_t colon = field.find(':');
            s.state = std::string(field.substr(0, colon));
            if (colon != std::string_view::npos && !Int(field.substr(colon + 1), s.substate))
                s.substate = -1;
            continue;
        }
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = field.substr(0, colon), value = field.substr(colon + 1);
        if (key == "MPos" || key == "WPos") {
            // X and Y are enough for a position; axes not reported stay 0.
            s.havePos = Values(value, s.pos, 4, Number) >= 2;
            s.workPos = key == "WPos";
        } else if (key == "FS" || key == "F") {
            // "F" brings the feed alone, and the spindle then stays -1.
            double fs[2] = {-1, -1};
            Values(value, fs, 2, Number);
            s.feed = fs[0];
            s.spindle = static_cast<int>(fs[1]);
        } else if (key == "Ov") {
            // All three percentages are needed; a shorter list clears the flag even if an earlier
            // report had set it.
            s.haveOverrides = Values(value, s.overrides, 3, Int) == 3;
        } else if (key == "Bf") {
            int bf[2] = {-1, -1};
            Values(value, bf, 2, Int);
            s.plannerFree = bf[0];
            s.bufferFree = bf[1];
        } else if (key == "WCO") {
            s.haveWco = Values(value, s.wco, 4, Number) >= 2;
        }
    }
    // Rejects "<>" and reports that begin with a bar.
    if (s.state.empty())
        return false;
    out = s;
    return true;
}

}  // namespace ruma::machine
