// The material list "werkstoffe.lst": which materials the operator can pick
// in the start wizard, with the speed each is cut at and the value the
// RumaCUT controller gets for it. Texts are Windows-1252 as in the file.
#pragma once
#include "common/textid.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::startwizard {

inline constexpr const char* kMaterialListFile = "werkstoffe.lst";

// Grid columns.
// ColHeat, optional: the heat value (S) of a G-code controller.
enum MaterialColumn : int { ColName = 0, ColSize = 1, ColSpeed = 2, ColController = 3, ColHeat = 4 };

// Row 0 holds the column titles, rows 1.. one material each; every row has
// as many cells as the title row ("|" in the file already turned into ";").
struct MaterialList {
    std::vector<std::vector<std::string>> rows;

    int Columns() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int Materials() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
    // The cell, or "" outside the list.
    std::string Cell(int row, int column) const;
};

// The list of the file's text. A file without a title line gives nothing
// (rows empty).
MaterialList ParseMaterialList(std::string_view text);

// The one-material list used without a file: titles 169, 174, 173, then the
// material 172, "10 mm", "12 mm/s" (no controller value).
MaterialList DefaultMaterialList(const std::string& titleName, const std::string& titleSize,
                                 const std::string& titleSpeed, const std::string& defaultName);

enum class MaterialListSource { File, Default };
struct LoadedMaterialList {
    MaterialList list;
    MaterialListSource source = MaterialListSource::Default;
    std::string reason;  // why the file was not used, when it exists but could not be read
};

// Reads folder + fileName; a missing, unreadable or empty file gives the
// default list (the reason says which, for a file that exists).
LoadedMaterialList LoadMaterialList(const std::string& folder, const std::string& fileName,
                                    const MaterialList& fallback);

// The speed of a speed cell in tenths of mm/s: the text before the first
// blank, "." or "," as decimal separator, times 10 and rounded. Nothing for
// a text that is not a positive number (a material cut at no speed would
// never end).
std::optional<int> MaterialSpeedTenths(std::string_view cell);

// The controller value of a material: a whole number 0..255 (the command
// carries one byte). Nothing otherwise, and then nothing is sent.
std::optional<std::uint8_t> MaterialControllerValue(std::string_view cell);

// What choosing row r means.
struct MaterialChoice {
    bool ok = false;  // false: the speed cell is no number, nothing changes
    int row = 1;
    int speed = 0;  // tenths of mm/s, at most maxSpeed
    std::optional<std::uint8_t> controllerValue;
    std::optional<int> heat;  // column 4, a whole number 0..100000
    std::string name;         // column 0
    std::string badSpeed;     // the speed cell when !ok
};
// Rows outside the list are taken as its nearest row, as the settings
// reader lowers a material index that the list does not reach.
MaterialChoice ChooseMaterial(const MaterialList& list, int row, int maxSpeed);

// The wire's kerf measured at one speed: a cell "SPEED:KERF" in mm/s and mm,
// each number with "." or "," and an optional unit after a blank
// ("3 mm/s: 1,2 mm"). Columns after the controller value that hold such
// cells are the material's kerf points; lists without them read as before.
struct KerfPoint {
    double speed = 0;  // mm/s
    double kerf = 0;   // mm
    friend bool operator==(const KerfPoint&, const KerfPoint&) = default;
};
inline constexpr int kFirstKerfColumn = ColController + 1;

// Nothing for a cell that is no kerf point (a speed of 0 or less, a kerf
// below 0 or above 10 mm).
std::optional<KerfPoint> ParseKerfPoint(std::string_view cell);
// The cell text a kerf point is written as: "3:1.2".
std::string FormatKerfPoint(const KerfPoint& p);

// The kerf points of a material row, by rising speed (a speed given twice
// keeps the later point).
std::vector<KerfPoint> MaterialKerfPoints(const MaterialList& list, int row);

// The kerf at a speed: linear between the neighbouring points, the end
// point's kerf beyond them. Nothing without points.
std::optional<double> KerfAtSpeed(const std::vector<KerfPoint>& points, double speed);

// The kerf in mm a cut of the material row at speedTenths (tenths of
// mm/s) makes: from the row's points, else defaultKerf (the settings';
// 0 = no compensation).
double MaterialKerf(const MaterialList& list, int row, int speedTenths, double defaultKerf);

// The kerf points as the operator edits them in one line: "3:1,2  9:0,8",
// points apart by blanks (or ";"), numbers with "." or ",", no units.
// Empty means none: the material then cuts with the settings' kerf.
enum class KerfTextError : std::uint8_t { None, NotAPoint, BadSpeed, BadKerf, TooFew, SpeedTwice };
struct KerfText {
    KerfTextError error = KerfTextError::None;
    std::string point;              // the point at fault, as written
    std::vector<KerfPoint> points;  // by rising speed when error is None
};
// A kerf beyond this is no wire's but a typing error.
inline constexpr double kMaxEditedKerf = 5;
// Refuses a point that is no SPEED:KERF, a speed of 0 or less, a kerf
// outside 0..5 mm, a speed given twice, and a single point (one speed says
// nothing about how the kerf changes with it).
KerfText ParseKerfText(std::string_view text);
// The points as ParseKerfText reads them, two blanks apart, with the given
// decimal separator.
std::string FormatKerfText(const std::vector<KerfPoint>& points, char decimalSeparator);

// The text of the list file with the kerf points of material row `row`
// replaced by `points` (the row's other cells, every other line and the
// line ends kept). The title line gets kerfTitle cells when it has fewer
// columns than the row needs. Nothing when the row is not in the list.
std::optional<std::string> WithKerfPoints(std::string_view fileText, int row, const std::vector<KerfPoint>& points,
                                          const std::string& kerfTitle);

}  // namespace ruma::startwizard
