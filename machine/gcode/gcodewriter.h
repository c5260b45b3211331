// A cut program as G-code for a GRBL 1.1 / grblHAL controller: the same
// text is saved as a file and streamed to the controller line by line.
// GUI-free and without the settings record, so tests and the command line
// give every option themselves.
#pragma once
#include "common/textid.h"
#include "machine/machinetypes.h"
#include "script/commandtable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::machine {

struct TSettings;

struct GcodeOptions {
    GcodeAxes axes = GcodeAxes::XY;
    double feed = 420;  // mm/min
    int heat = 1000;    // S value put in for "{heat}"
    bool arcs = true;
    std::string heatOn = "M3 S{heat}";
    std::string heatOff = "M5";
    double preheatSeconds = 2;
};

// The options of a workstation: axes, arcs and heat commands of the
// settings, the feed of CutSpeed (tenths of mm/s) in mm/min, the heat of
// the material when the material list names one, else the settings'.
GcodeOptions GcodeOptionsOf(const TSettings& s);

// Feed words: tenths of mm/s as mm/min.
inline double FeedOfSpeed(int tenthsPerSecond) { return tenthsPerSecond * 6.0; }

// The program as G-code: one text with "\n" after every line, where each
// line begins, the program line each came from (-1 for the header and the
// end) and the path length in mm up to the end of each line.
struct GcodeProgram {
    std::string text;
    std::vector<std::uint32_t> starts;
    std::vector<std::int32_t> source;
    std::vector<double> pathMm;
    // Line indices of pauses (M0), so that a stream knows a hold is the
    // program's own.
    std::vector<std::uint32_t> pauses;
    TextId error = TextId::None;  // why the program cannot be written
    int errorLine = 0;            // 1-based program line
    explicit operator bool() const { return error == TextId::None; }

    size_t LineCount() const { return starts.size(); }
    // Without its "\n".
    std::string_view Line(size_t i) const
    {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        return std::string_view(text).substr(starts[i], end - starts[i] - 1);
    }
    double TotalMm() const { return pathMm.empty() ? 0 : pathMm.back(); }
};

// G-code lines stay within this many characters, as small controllers need.
inline constexpr size_t kMaxGcodeLine = 70;
// Coordinates beyond this (mm) do not fit the line; no machine is that big.
inline constexpr double kMaxGcodeCoordinate = 99999.999;
// Arcs as chords deviate at most this far from the arc (mm).
inline constexpr double kChordTolerance = 0.01;

// The G-code of a cut program (absolute "zumpunkt" and "bogen" lines and
// "anhalten", as PrepareCutProgram leaves them; other lines are left out).
// origins, when given, names the user's line of each program line.
GcodeProgram WriteGcode(const std::vector<std::string>& lines, const GcodeOptions& options,
                        const script::CommandTable& table = script::Vocabulary(),
                        const std::vector<std::int32_t>& origins = {});

// The home run: "$H" where the machine homes by its switches, else a
// rapid move to the origin; no heat.
GcodeProgram HomeRunGcode(GcodeAxes axes, bool homing);

// A number as G-code writes it: at most three decimals, no exponent, no "-0".
std::string GcodeNumber(double v);

// The heat command with "{heat}" put in.
std::string HeatCommand(std::string_view pattern, int heat);

}  // namespace ruma::machine
