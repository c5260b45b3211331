// "Schnittfuge messen": a short calibration cut that measures the wire's
// kerf of a material. Each slot is cut in and back out along one line, so
// the slot the operator measures is as wide as the kerf at its speed; five
// plan at five speeds around the material's own, each a program of its
// own that the caller cuts at its speed like any program. The measured
// widths become the material's kerf points in the list. No windows.
#pragma once
#include "script/commandtable.h"
#include "startwizard/materiallist.h"

#include <optional>
#include <string>
#include <vector>

namespace ruma::startwizard {

inline constexpr int kCalibrationSlots = 5;
// The block's lower edge lies this far above the machine's zero line, and
// each slot goes this far into it.
inline constexpr double kCalibrationEdge = 5;
inline constexpr double kCalibrationDepth = 15;

struct CalibrationSlot {
    int speed = 0;  // tenths of mm/s
    double x = 0;   // mm: where the slot goes up into the block
};

// Speeds from half to one and a half times the material's (tenths of
// mm/s), kept within minSpeed..maxSpeed, slowest first, 10 mm apart; fewer
// when the range has room for fewer different speeds.
std::vector<CalibrationSlot> CalibrationSlots(int materialSpeed, int minSpeed, int maxSpeed);

// One slot's program in absolute commands: along the zero line to the slot,
// up into the block and back the same way, back to the origin.
std::vector<std::string> CalibrationProgram(const CalibrationSlot& slot,
                                            const script::CommandTable& table = script::Vocabulary());

// The kerf points of the measured widths (mm), one for each slot. Nothing
// when the counts differ or a width is no plausible kerf (above 0, at most
// 5 mm).
std::optional<std::vector<KerfPoint>> KerfPointsFromWidths(const std::vector<CalibrationSlot>& plan,
                                                           const std::vector<double>& widths);

// Writes the points into the material's row of the list file (kept line by
// line, replaced atomically). False with the reason when the file cannot be
// read or written or has no such row.
bool StoreKerfPoints(const std::string& listPath, int row, const std::vector<KerfPoint>& points,
                     const std::string& kerfTitle, std::string* reason = nullptr);

}  // namespace ruma::startwizard
