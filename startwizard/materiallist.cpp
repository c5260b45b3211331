/*
 * Reads the semicolon-separated material list, picks a material's cutting values from it and
 * handles the kerf points stored in the cells from kFirstKerfColumn on. Row 0 is the heading and
 * materials count from 1, in the parsed list as in the file text. MaterialKerf collects a row's
 * points and interpolates between them. ParseKerfText and FormatKerfText deal with the same points
 * as one line of editable text. WithKerfPoints works on the raw file text instead of the parsed
 * list, so that everything outside the two rewritten lines stays as it is.
 */
#include "materiallist.h"

#include "common/fileio.h"
#include "common/inifile.h"
#include "common/stringhelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ruma::startwizard {

namespace {

// A list of a few hundred materials is a few kilobytes.
constexpr std::size_t kMaxListBytes = 4u << 20;

// There is one cell more than there are separators: "a;b;" gives "a", "b" and an empty cell, and
// an empty line gives one empty cell.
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

// A place outside the list reads as an empty cell, so callers may ask for columns that a short
// list does not have.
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
    // The heading decides the width of the table. Shorter rows are filled up with empty cells and
    // cells beyond the heading are dropped, which is why WithKerfPoints widens the heading along
    // with a row.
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
    // Folder and name are joined as they are, so the folder must end with its separator.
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

// Reads the number before the first blank as mm/s and returns tenths: "12,5 mm/s" gives 125.
// Results outside 1..65535 tenths are refused, so "0,04", which rounds to 0, is no speed.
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

// An empty cell gives no value, which is different from "0". With at most three digits atoi cannot
// overflow, and the check against 255 makes the cast lossless: "255" passes, "256" does not.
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
    // A row outside the list picks the nearest material instead of failing. std::clamp needs at
    // least one material here, which the check above ensures.
    row = std::clamp(row, 1, list.Materials());
    c.row = row;
    const std::string speedCell = list.Cell(row, ColSpeed);
    std::optional<int> speed = MaterialSpeedTenths(speedCell);
    if (!speed) {
        // The cell goes back as written, so that the caller can show what could not be read. ok is
        // not set on this path.
        c.badSpeed = speedCell;
        c.name = list.Cell(row, ColName);
        return c;
    }
    c.ok = true;
    // The speed is capped, not refused: 200 with a maxSpeed of 150 gives 150.
    c.speed = std::min(*speed, maxSpeed);
    c.controllerValue = MaterialControllerValue(list.Cell(row, ColController));
    const std::string heat = std::string(common::TrimControls(list.Cell(row, ColHeat)));
    char* end = nullptr;
    const long h = heat.empty() ? -1 : std::strtol(heat.c_str(), &end, 10);
    // The test for an empty cell must come first, because end is still null when strtol was not
    // called. The number has to fill the whole cell: "45" counts, "45 %" does not, and c.heat then
    // keeps its default.
    if (!heat.empty() && *end == '\0' && h >= 0 && h <= 100000)
        c.heat = static_cast<int>(h);
    c.name = list.Cell(row, ColName);
    return c;
}

namespace {

// A number of a kerf cell: the text before its first blank, "," as ".".
std::optional<double> KerfNumber(std::string_view text)
{
    text = common::Trim(text);
    if (std::size_t blank = text.find(' '); blank != std::string_view::npos)
        text = text.substr(0, blank);
    if (text.empty() || text.size() > 30)
        return std::nullopt;
    const std::string number = common::DecimalPoint(text);
    // Signs fail here like any other character that is no digit or point, so ParseKerfText takes a
    // leading "-" off before it calls this.
    if (std::count(number.begin(), number.end(), '.') > 1 || number == "." ||
        !std::all_of(number.begin(), number.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    return std::strtod(number.c_str(), nullptr);
}

// The raw cells of a line, "|" left as it is, so that a rewritten line keeps
// its other cells byte for byte.
std::vector<std::string> RawCells(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t semi = line.find(';', start);
        cells.emplace_back(line.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos)
            return cells;
        start = semi + 1;
    }
}

// Reverses RawCells: n cells get n - 1 separators, so an empty last cell survives and "a;" comes
// back as "a;".
std::string JoinCells(const std::vector<std::string>& cells)
{
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ';';
        out += cells[i];
    }
    return out;
}

}  // namespace

// Reads "speed:kerf" in mm/s and mm; units after a blank are ignored, so "12 mm/s:0,9 mm" gives 12
// and 0.9. A kerf of 0 is allowed, a speed of 0 is not. A second colon ends up in the kerf text
// and makes it no number.
std::optional<KerfPoint> ParseKerfPoint(std::string_view cell)
{
    const std::size_t colon = cell.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> speed = KerfNumber(cell.substr(0, colon));
    const std::optional<double> kerf = KerfNumber(cell.substr(colon + 1));
    if (!speed || !kerf || !(*speed > 0) || !(*kerf >= 0) || *kerf > 10)
        return std::nullopt;
    return KerfPoint{*speed, *kerf};
}

std::string FormatKerfPoint(const KerfPoint& p)
{
    auto n = [](double v) {
        // "0.###" as programs write numbers, whatever the locale.
        char buf[32];
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, std::round(v * 1000) / 1000, std::chars_format::fixed, 3);
        std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
        // The three fixed decimals guarantee a point, which stops the erasing before it reaches
        // the whole part: "120.000" becomes "120." and then "120", and "8.300" becomes "8.3".
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    };
    return n(p.speed) + ":" + n(p.kerf);
}

// The result is sorted by speed and holds each speed once, as KerfAtSpeed needs it. Cells that are
// no kerf points are skipped, so other text may stand between them.
std::vector<KerfPoint> MaterialKerfPoints(const MaterialList& list, int row)
{
    std::vector<KerfPoint> points;
    if (row < 1 || row > list.Materials())
        return points;
    for (int c = kFirstKerfColumn; c < list.Columns(); ++c) {
        const std::optional<KerfPoint> p = ParseKerfPoint(list.Cell(row, c));
        if (!p)
            continue;
        // When a speed occurs twice, the cell further to the right wins.
        auto same = std::find_if(points.begin(), points.end(), [&](const KerfPoint& q) { return q.speed == p->speed; });
        if (same != points.end())
            *same = *p;
        else
            points.push_back(*p);
    }
    std::sort(points.begin(), points.end(), [](const KerfPoint& a, const KerfPoint& b) { return a.speed < b.speed; });
    return points;
}

// Expects the points in ascending order with no speed twice. Outside their range the nearest end's
// kerf holds, without extrapolation; inside it the value is linear between two neighbours.
std::optional<double> KerfAtSpeed(const std::vector<KerfPoint>& points, double speed)
{
    if (points.empty())
        return std::nullopt;
    if (speed <= points.front().speed)
        return points.front().kerf;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const KerfPoint& a = points[i - 1];
        const KerfPoint& b = points[i];
        // The first b that reaches the speed closes the interval, and a lies below the speed
        // because earlier rounds did not return. With 6:1.2 and 12:0.9, speed 9 gives 1.2 - 0.3 *
        // 3 / 6 = 1.05. Distinct speeds keep the divisor above 0.
        if (speed <= b.speed)
            return a.kerf + (b.kerf - a.kerf) * (speed - a.speed) / (b.speed - a.speed);
    }
    return points.back().kerf;
}

double MaterialKerf(const MaterialList& list, int row, int speedTenths, double defaultKerf)
{
    // Points are in mm/s, so 90 tenths are looked up as 9.0. The default applies only when the row
    // has no points at all.
    return KerfAtSpeed(MaterialKerfPoints(list, row), speedTenths / 10.0).value_or(defaultKerf);
}

// Splits the text into points at blanks, tabs and semicolons and stops at the first bad one. An
// error returns the offending text and no points, so a caller never gets half a list.
KerfText ParseKerfText(std::string_view text)
{
    // "3 : 1,2" is one point: blanks around a colon do not part it.
    std::string flat;
    for (char c : text)
        flat += (c == ';' || c == '\t') ? ' ' : c;
    for (std::size_t colon = flat.find(':'); colon != std::string::npos; colon = flat.find(':', colon + 1)) {
        std::size_t a = colon;
        while (a > 0 && flat[a - 1] == ' ')
            --a;
        std::size_t b = colon + 1;
        while (b < flat.size() && flat[b] == ' ')
            ++b;
        // In "3 : 1,2" a is 1 and b is 4, which leaves "3:1,2". The text gets shorter, so the
        // search must go on from a, where the colon now stands.
        flat.replace(a, b - a, ":");
        colon = a;
    }
    KerfText out;
    auto fail = [&](KerfTextError e, const std::string& point) {
        out.error = e;
        out.point = point;
        out.points.clear();
        return out;
    };
    for (std::size_t pos = 0; pos < flat.size();) {
        if (flat[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = flat.find(' ', pos);
        if (end == std::string::npos)
            end = flat.size();
        const std::string point = flat.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = point.find(':');
        // Exactly one colon is allowed; "3:1:2" is refused as a whole.
        if (colon == std::string::npos || point.find(':', colon + 1) != std::string::npos)
            return fail(KerfTextError::NotAPoint, point);
        const std::string_view speedText = std::string_view(point).substr(0, colon);
        const std::string_view kerfText = std::string_view(point).substr(colon + 1);
        // A sign is no number of KerfNumber's, but "-1" is a bad value rather than no point.
        const bool speedNegative = !speedText.empty() && speedText.front() == '-';
        const bool kerfNegative = !kerfText.empty() && kerfText.front() == '-';
        const std::optional<double> speed = KerfNumber(speedNegative ? speedText.substr(1) : speedText);
        const std::optional<double> kerf = KerfNumber(kerfNegative ? kerfText.substr(1) : kerfText);
        if (!speed || !kerf)
            return fail(KerfTextError::NotAPoint, point);
        if (speedNegative || !(*speed > 0))
            return fail(KerfTextError::BadSpeed, point);
        // "-0" passes as a kerf of 0; only a negative value above zero in size is bad.
        if ((kerfNegative && *kerf > 0) || *kerf > kMaxEditedKerf)
            return fail(KerfTextError::BadKerf, point);
        const KerfPoint p{*speed, *kerf};
        // Compared as written back, so that two points the file cannot tell apart are caught.
        const std::string speedWritten = FormatKerfPoint({p.speed, 0});
        for (const KerfPoint& q : out.points)
            if (FormatKerfPoint({q.speed, 0}) == speedWritten)
                return fail(KerfTextError::SpeedTwice, point);
        out.points.push_back(p);
    }
    // Empty text passes with no points, and WithKerfPoints then removes the row's old ones. Only a
    // single point is too few.
    if (out.points.size() == 1)
        return fail(KerfTextError::TooFew, {});
    std::sort(out.points.begin(), out.points.end(),
              [](const KerfPoint& a, const KerfPoint& b) { return a.speed < b.speed; });
    return out;
}

// Two blanks part the points, and both numbers of a point get the separator: with ',' the result
// looks like "6:1,2  12:0,9", which ParseKerfText reads back.
std::string FormatKerfText(const std::vector<KerfPoint>& points, char decimalSeparator)
{
    std::string out;
    for (const KerfPoint& p : points) {
        if (!out.empty())
            out += "  ";
        std::string cell = FormatKerfPoint(p);
        std::replace(cell.begin(), cell.end(), '.', decimalSeparator);
        out += cell;
    }
    return out;
}

// Finds the lines by their offsets, rebuilds the heading and the material's row, and copies all
// other bytes unchanged. An empty list of points just removes the old ones.
std::optional<std::string> WithKerfPoints(std::string_view fileText, int row, const std::vector<KerfPoint>& points,
                                          const std::string& kerfTitle)
{
    // Lines as the list reads them: blank lines are no rows.
    struct Line {
        std::size_t begin, end;  // without the line end
    };
    std::vector<Line> lines;
    for (std::size_t pos = 0; pos < fileText.size();) {
        std::size_t nl = fileText.find('\n', pos);
        const std::size_t next = nl == std::string_view::npos ? fileText.size() : nl + 1;
        std::size_t end = nl == std::string_view::npos ? fileText.size() : nl;
        // The "\r" stays outside the line, so it is copied with the untouched text and the file
        // keeps its kind of line end.
        if (end > pos && fileText[end - 1] == '\r')
            --end;
        if (!common::Trim(fileText.substr(pos, end - pos)).empty())
            lines.push_back({pos, end});
        pos = next;
    }
    // Row 0 is the heading and is refused. Passing this check also means that lines[0] exists.
    if (row < 1 || static_cast<std::size_t>(row) >= lines.size())
        return std::nullopt;
    auto cellsOf = [&](const Line& l) { return RawCells(fileText.substr(l.begin, l.end - l.begin)); };
    std::vector<std::string> header = cellsOf(lines[0]);
    std::vector<std::string> cells = cellsOf(lines[static_cast<std::size_t>(row)]);
    // The other cells stay where they are; the old points go, the new ones
    // follow the last cell that is not a kerf point.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (static_cast<int>(i) < kFirstKerfColumn || !ParseKerfPoint(cells[i]))
            kept.push_back(cells[i]);
    // Empty cells at the end would push the new points further right with nothing in between.
    while (kept.size() > static_cast<std::size_t>(kFirstKerfColumn) && common::Trim(kept.back()).empty())
        kept.pop_back();
    // A short row is filled up so that the first point lands at kFirstKerfColumn or later;
    // MaterialKerfPoints does not look further left.
    kept.resize(std::max(kept.size(), static_cast<std::size_t>(kFirstKerfColumn)));
    for (const KerfPoint& p : points)
        kept.push_back(FormatKerfPoint(p));
    // Without a heading for each cell, ParseMaterialList would cut the new points off at the next
    // load. A heading that is already longer is not shortened.
    while (header.size() < kept.size())
        header.push_back(kerfTitle);

    std::string out;
    out.reserve(fileText.size() + 64);
    std::size_t copied = 0;
    // Copies the text since the last replaced line, then the new line. Calls must follow the order
    // of the file, or l.begin - copied would wrap around; the heading comes first because row is
    // at least 1.
    auto replace = [&](const Line& l, const std::string& text) {
        out.append(fileText.substr(copied, l.begin - copied));
        out += text;
        copied = l.end;
    };
    replace(lines[0], JoinCells(header));
    replace(lines[static_cast<std::size_t>(row)], JoinCells(kept));
    out.append(fileText.substr(copied));
    return out;
}

}  // namespace ruma::startwizard
