#include "materiallist.h"

#include "common/fileio.h"
#include "common/inifile.h"
#include "common/stringhelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ruma::startwizard {

namespace {

// A list of a few hundred materials is a few kilobytes.
constexpr std::size_t kMaxListBytes = 4u << 20;

std::vector<std::string> SplitCells(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        std::size_t semi = line.find(';', start);
        std::string cell(line.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        // "|" is how a ";" inside a text survives the field separator.
        std::replace(cell.begin(), cell.end(), '|', ';');
        cells.push_back(std::move(cell));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    return cells;
}

}  // namespace

std::string MaterialList::Cell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(rows[static_cast<std::size_t>(row)].size()))
        return {};
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

MaterialList ParseMaterialList(std::string_view text)
{
    MaterialList list;
    std::vector<std::string> lines = common::SplitLines(text);
    // Blank lines (a trailing one above all) are no materials.
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return common::Trim(l).empty(); }),
        lines.end());
    if (lines.empty())
        return list;
    list.rows.push_back(SplitCells(lines[0]));
    const std::size_t columns = list.rows[0].size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitCells(lines[i]);
        cells.resize(columns);
        list.rows.push_back(std::move(cells));
    }
    return list;
}

MaterialList DefaultMaterialList(const std::string& titleName, const std::string& titleSize,
                                 const std::string& titleSpeed, const std::string& defaultName)
{
    MaterialList list;
    list.rows.push_back({titleName, titleSize, titleSpeed});
    list.rows.push_back({defaultName, "10 mm", "12 mm/s"});
    return list;
}

LoadedMaterialList LoadMaterialList(const std::string& folder, const std::string& fileName,
                                    const MaterialList& fallback)
{
    LoadedMaterialList out;
    common::FileBytes f = common::ReadWholeFile(folder + fileName, kMaxListBytes);
    if (f.ok()) {
        out.list = ParseMaterialList(f.bytes);
        if (out.list.Materials() > 0) {
            out.source = MaterialListSource::File;
            return out;
        }
        out.reason = "the list holds no material";
    } else if (f.status != common::ReadStatus::Missing) {
        out.reason = f.reason;
    }
    out.list = fallback;
    out.source = MaterialListSource::Default;
    return out;
}

std::optional<int> MaterialSpeedTenths(std::string_view cell)
{
    cell = common::Trim(cell);
    if (std::size_t blank = cell.find(' '); blank != std::string_view::npos)
        cell = cell.substr(0, blank);
    if (cell.empty() || cell.size() > 30)
        return std::nullopt;
    const std::string number = common::DecimalPoint(cell);
    // Digits and one decimal point only: no signs, exponents or "inf".
    if (std::count(number.begin(), number.end(), '.') > 1 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) ||
        number == ".")
        return std::nullopt;
    const double mmPerS = std::strtod(number.c_str(), nullptr);
    const double tenths = std::round(mmPerS * 10.0);
    if (!(tenths >= 1.0) || tenths > 65535.0)
        return std::nullopt;
    return static_cast<int>(tenths);
}

std::optional<std::uint8_t> MaterialControllerValue(std::string_view cell)
{
    cell = common::Trim(cell);
    if (cell.empty() || cell.size() > 3 ||
        !std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int v = std::atoi(std::string(cell).c_str());
    if (v > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

MaterialChoice ChooseMaterial(const MaterialList& list, int row, int maxSpeed)
{
    MaterialChoice c;
    if (list.Materials() < 1)
        return c;
    row = std::clamp(row, 1, list.Materials());
    c.row = row;
    const std::string speedCell = list.Cell(row, ColSpeed);
    std::optional<int> speed = MaterialSpeedTenths(speedCell);
    if (!speed) {
        c.badSpeed = speedCell;
        c.name = list.Cell(row, ColName);
        return c;
    }
    c.ok = true;
    c.speed = std::min(*speed, maxSpeed);
    c.controllerValue = MaterialControllerValue(list.Cell(row, ColController));
    const std::string heat = std::string(common::TrimControls(list.Cell(row, ColHeat)));
    char* end = nullptr;
    const long h = heat.empty() ? -1 : std::strtol(heat.c_str(), &end, 10);
    if (!heat.empty() && *end == '\0' && h >= 0 && h <= 100000)
        c.heat = static_cast<int>(h);
    c.name = list.Cell(row, ColName);
    return c;
}

}  // namespace ruma::startwizard
