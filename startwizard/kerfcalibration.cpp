#include "startwizard/kerfcalibration.h"

#include "common/fileio.h"

#include <algorithm>
#include <cmath>

namespace ruma::startwizard {

std::vector<CalibrationSlot> CalibrationSlots(int materialSpeed, int minSpeed, int maxSpeed)
{
    std::vector<CalibrationSlot> slots;
    if (materialSpeed <= 0 || maxSpeed < minSpeed)
        return slots;
    const int lo = std::clamp(materialSpeed / 2, std::max(minSpeed, 1), maxSpeed);
    const int hi = std::clamp(materialSpeed * 3 / 2, lo, maxSpeed);
    for (int i = 0; i < kCalibrationSlots; ++i) {
        const int speed = static_cast<int>(std::lround(lo + (hi - lo) * i / double(kCalibrationSlots - 1)));
        if (!slots.empty() && slots.back().speed == speed)
            continue;
        slots.push_back({speed, 10.0 + 10.0 * static_cast<double>(slots.size())});
    }
    return slots;
}

std::vector<std::string> CalibrationProgram(const CalibrationSlot& slot, const script::CommandTable& table)
{
    const std::string to = table.LongWord(script::CmdZumPunkt) + " ";
    const std::string x = script::FormatNumber(slot.x);
    const std::string top = script::FormatNumber(kCalibrationEdge + kCalibrationDepth);
    return {to + x + " 0", to + x + " " + top, to + x + " 0", to + "0 0"};
}

std::optional<std::vector<KerfPoint>> KerfPointsFromWidths(const std::vector<CalibrationSlot>& slots,
                                                           const std::vector<double>& widths)
{
    if (slots.empty() || widths.size() != slots.size())
        return std::nullopt;
    std::vector<KerfPoint> points;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!(widths[i] > 0 && widths[i] <= 5))
            return std::nullopt;
        points.push_back({slots[i].speed / 10.0, widths[i]});
    }
    return points;
}

bool StoreKerfPoints(const std::string& listPath, int row, const std::vector<KerfPoint>& points,
                     const std::string& kerfTitle, std::string* reason)
{
    // A list of a few hundred materials is a few kilobytes.
    const common::FileBytes f = common::ReadWholeFile(listPath, 4u << 20);
    if (!f.ok()) {
        if (reason)
            *reason = f.reason.empty() ? "the material list cannot be read" : f.reason;
        return false;
    }
    const std::optional<std::string> text = WithKerfPoints(f.bytes, row, points, kerfTitle);
    if (!text) {
        if (reason)
            *reason = "the material list has no row " + std::to_string(row);
        return false;
    }
    return common::WriteFileAtomically(listPath, *text, reason);
}

}  // namespace ruma::startwizard
