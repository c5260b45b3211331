/*
 * Turns the texts that name a serial port into targets, and targets into device paths. A target
 * carries either a COM number or a path, and the number is a 1-based place in the sorted device
 * list. DevicePath and PortNumber therefore need a list in the order SortSerialDevices makes; a
 * device plugged in or removed can shift the numbers.
 */
#include "serialdevices.h"

#include "common/stringhelpers.h"
#include "common/textcodec.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace ruma::machine {

namespace {

constexpr std::array<std::string_view, 3> kGroups = {"ttyUSB", "ttyACM", "ttyS"};

// Group rank and number of a device name, or nothing for other names.
std::optional<std::pair<int, long>> ComKey(std::string_view path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is taken whole.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (size_t g = 0; g < kGroups.size(); ++g) {
        if (!name.starts_with(kGroups[g]))
            continue;
        std::string_view digits = name.substr(kGroups[g].size());
        // "ttySAC0" passes the prefix "ttyS" but fails here on its letters. Six digits at most
        // keep std::stol within range.
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::make_pair(static_cast<int>(g), std::stol(std::string(digits)));
    }
    return std::nullopt;
}

}  // namespace

std::string PortTarget::Name() const { return number > 0 ? "COM" + std::to_string(number) : device; }

std::vector<std::string> SortSerialDevices(std::vector<std::string> paths)
{
    std::erase_if(paths, [](const std::string& p) { return !ComKey(p); });
    // The erase above leaves only names with a key, so both may be dereferenced. Numbers compare
    // as numbers: ttyUSB2 comes before ttyUSB10.
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return *ComKey(a) < *ComKey(b); });
    return paths;
}

std::vector<std::string> ListSerialDevices(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code e2;
        if (entry.is_character_file(e2))
            paths.push_back(entry.path().string());
    }
    return SortSerialDevices(std::move(paths));
}

std::optional<PortTarget> ParsePortTarget(std::string_view text)
{
    text = common::TrimControls(text);
    if (text.starts_with('/'))
        return PortTarget{0, std::string(text)};
    if (text.size() >= 3 && common::EqualsIgnoreCase(text.substr(0, 3), "COM"))
        text.remove_prefix(3);
    if (text.ends_with(':'))
        text.remove_suffix(1);
    // "com5:" has become "5" by now; "COM" alone is empty and gives nothing.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int n = std::stoi(std::string(text));
    if (n < 1 || n > kMaxComPort)
        return std::nullopt;
    return PortTarget{n, {}};
}

std::optional<PortTarget> ParseUseComLine(std::string_view line)
{
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view value = line.substr(eq + 1);
    // A second "=" ends the value: "COM=5=x" gives "5".
    value = value.substr(0, value.find('='));
    return ParsePortTarget(value);
}

std::vector<PortTarget> SearchOrder(int comPort, const std::string& comDevice)
{
    if (!comDevice.empty())
        return {PortTarget{0, comDevice}};
    if (comPort > 0)
        return {PortTarget{comPort, {}}};
    std::vector<PortTarget> all;
    for (int n = 1; n <= kMaxComPort; ++n)
        all.push_back({n, {}});
    return all;
}

std::string DevicePath(const PortTarget& target, const std::vector<std::string>& devices)
{
    if (target.number <= 0)
        return target.device;
    return static_cast<size_t>(target.number) <= devices.size() ? devices[target.number - 1] : std::string();
}

int PortNumber(const PortTarget& target, const std::vector<std::string>& devices)
{
    if (target.number > 0)
        return target.number;
    // For an unlisted device find stops at the end: with three devices the result is 4.
    auto it = std::find(devices.begin(), devices.end(), target.device);
    return static_cast<int>(it - devices.begin()) + 1;
}

}  // namespace ruma::machine
