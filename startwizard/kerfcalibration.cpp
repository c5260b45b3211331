/*
 * Plans the calibration cuts for a material, turns a slot into movement commands and brings the
 * measured widths back into the material list. The plan ties the steps together: width i belongs
 * to slot i, so KerfPointsFromWidths needs the same plan that was cut. StoreKerfPoints leaves the
 * rewriting of the text to WithKerfPoints and only reads and saves the file.
 */
#include "startwizard/kerfcalibration.h"

#include "common/fileio.h"

#include <algorithm>
#include <cmath>

namespace ruma::startwizard {

std::vector<CalibrationSlot> CalibrationSlots(int materialSpeed, int minSpeed, int maxSpeed)
{
    std::vector<CalibrationSlot> plan;
    if (materialSpeed <= 0 || maxSpeed < minSpeed)
        return plan;
    const int lo = std::clamp(materialSpeed / 2, std::max(minSpeed, 1), maxSpeed);
    // With lo as the lower bound, hi cannot fall below it. Speed 120 within 10..150 gives lo 60
    // and hi 150, hence 60, 83, 105, 128 and 150.
    const int hi = std::clamp(materialSpeed * 3 / 2, lo, maxSpeed);
    for (int i = 0; i < kCalibrationSlots; ++i) {
        const int speed = static_cast<int>(std::lround(lo + (hi - lo) * i / double(kCalibrationSlots - 1)));
        // Speeds never fall from one step to the next, so the last one is enough to find a
        // duplicate: 10..12 gives 10, 11, 12. x counts the slots kept, so a skipped speed leaves
        // no gap.
        if (!plan.empty() && plan.back().speed == speed)
            continue;
        plan.push_back({speed, 10.0 + 10.0 * static_cast<double>(plan.size())});
    }
    return plan;
}

std::vector<std::string> CalibrationProgram(const CalibrationSlot& slot, const script::CommandTable& table)
{
    const std::string to = table.LongWord(script::CmdZumPunkt) + " ";
    const std::string x = script::FormatNumber(slot.x);
    const std::string top = script::FormatNumber(kCalibrationEdge + kCalibrationDepth);
    return {to + x + " 0", to + x + " " + top, to + x + " 0", to + "0 0"};
}

std::optional<std::vector<KerfPoint>> KerfPointsFromWidths(const std::vector<CalibrationSlot>& plan,
                                                           const std::vector<double>& widths)
{
    if (plan.empty() || widths.size() != plan.size())
        return std::nullopt;
    std::vector<KerfPoint> points;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // Written as a negation so that NaN is refused too.
        if (!(widths[i] > 0 && widths[i] <= 5))
            return std::nullopt;
        points.push_back({plan[i].speed / 10.0, widths[i]});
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
    // Reached only with a complete new text; an unreadable list or a wrong row leaves the file as
    // it was.
    return common::WriteFileAtomically(listPath, *text, reason);
}

}  // namespace ruma::startwizard
