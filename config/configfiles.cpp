/*
 * Reads and writes the plain line lists beside the settings file and runs a whole save over them.
 * SaveConfiguration checks its input first, then fills in the machine defaults and the sending
 * switch, and only then changes files one after another: settings, cutters, groups, marker. They
 * are not one transaction: a failure at the group list leaves the new settings and cutter list in
 * place, and the result names the step that stopped the save.
 */
#include "configfiles.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/stringhelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ruma::config {

namespace {

constexpr std::size_t kMaxListBytes = 4u << 20;

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string MarkerFileName(bool german) { return german ? "maschine.ini" : "machine.ini"; }

// The header at index 0 is skipped, so an entry's index in the result is its machine type. Leaving
// out a line without content here would shift the types after it.
std::vector<MachineDefaults> ParseMachineDefaults(std::string_view text)
{
    std::vector<MachineDefaults> out;
    std::vector<std::string> lines = common::SplitLines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f;
        std::string rest = lines[i];
        while (!rest.empty())
            f.push_back(common::TakeField(rest));
        // Missing fields become empty and extra ones are dropped, so f[0] to f[2] exist on a short
        // line too.
        f.resize(3);
        out.push_back({f[0], std::string(common::Trim(f[1])), ParseDecimal(f[2])});
    }
    return out;
}

int DefaultsTypeFor(bool production) { return production ? 11 : 0; }

void ApplyMachineDefaults(ConfigValues& values, const std::vector<MachineDefaults>& defaults)
{
    const std::size_t type = static_cast<std::size_t>(DefaultsTypeFor(values.production));
    // Type 11 needs at least 12 entries, that is 13 lines with the header.
    if (type >= defaults.size())
        return;
    const MachineDefaults& d = defaults[type];
    if (!d.cutSpeed.empty())
        values.cutSpeed = d.cutSpeed;
    if (d.maxSpeed)
        values.maxSpeed = *d.maxSpeed;
}

// Only the first semicolon divides: "A;1;2" gives the name "A" and the address "1;2", and a line
// without one is all name.
std::vector<Cutter> ParseCutterList(std::string_view text)
{
    std::vector<Cutter> out;
    for (const std::string& line : common::SplitLines(text)) {
        const std::size_t semi = line.find(';');
        if (semi == std::string::npos)
            out.push_back({line, {}});
        else
            out.push_back({line.substr(0, semi), line.substr(semi + 1)});
    }
    return out;
}

std::string CutterListText(const std::vector<Cutter>& cutters)
{
    std::string out;
    // The semicolon is written even without an address: "A;" reads back as the name "A" with an
    // empty address.
    for (const Cutter& c : cutters)
        if (!c.name.empty() || !c.address.empty())
            out += c.name + ";" + c.address + "\r\n";
    return out;
}

std::string GroupListText(const std::vector<std::string>& groups)
{
    std::string out;
    for (const std::string& g : groups)
        out += g + "\r\n";
    return out;
}

SaveResult SaveConfiguration(SaveInput in)
{
    namespace fs = std::filesystem;
    SaveResult r;
    auto fail = [&](SaveStep step, std::string file, std::string reason) {
        r.failed = step;
        r.file = std::move(file);
        r.reason = std::move(reason);
        return r;
    };

    const std::string defaultsPath = in.folder + kMachineDefaultsFile;
    common::FileBytes defaults = common::ReadWholeFile(defaultsPath, kMaxListBytes);
    if (!defaults.ok())
        return fail(SaveStep::Defaults, defaultsPath, defaults.reason);
    std::optional<long> undo = ParseWhole(in.values.undo);
    if (!undo)
        return fail(SaveStep::Undo, {}, in.values.undo);
    in.values.undo = std::to_string(*undo);
    const std::string kerf(common::Trim(in.values.kerf));
    // An empty field counts as 0, and both limits, 0 and 5, are accepted. The trimmed text is
    // stored, not the parsed number, so its spelling stays.
    const std::optional<double> kerfMm = ParseDecimal(kerf.empty() ? "0" : kerf);
    if (!kerfMm || *kerfMm < 0 || *kerfMm > 5)
        return fail(SaveStep::Kerf, {}, in.values.kerf);
    in.values.kerf = kerf.empty() ? "0" : kerf;
    for (const Cutter& c : in.cutters) {
        // A ";" in a name would move the rest of the name into the address.
        if (c.name.find(';') != std::string::npos || HasBreak(c.name) || HasBreak(c.address))
            return fail(SaveStep::CutterName, kCutterListFile, c.name);
    }
    for (const std::string& g : in.groups)
        if (HasBreak(g))
            return fail(SaveStep::Groups, kGroupListFile, g);

    // Must come before Write: the type's cut speed and maximum speed replace the caller's in what
    // is written.
    ApplyMachineDefaults(in.values, ParseMachineDefaults(defaults.bytes));
    // RumaCAD offers sending only with NetzCutter set: cutters entered here
    // are meant to be sent to.
    const bool anyCutter = std::any_of(in.cutters.begin(), in.cutters.end(),
                                       [](const Cutter& c) { return !c.name.empty() || !c.address.empty(); });
    // A value already there stays, whatever it says.
    if (anyCutter && in.values.netCutter.empty())
        in.values.netCutter = "1";
    const std::string settingsPath = in.folder + kSettingsFile;
    std::optional<std::string> text = in.settings.Write(in.values);
    if (!text)
        return fail(SaveStep::Settings, settingsPath, "a value holds a line break");
    std::string reason;
    if (!common::WriteFileAtomically(settingsPath, *text, &reason))
        return fail(SaveStep::Settings, settingsPath, reason);

    const std::string cutterPath = in.folder + kCutterListFile;
    if (!common::WriteFileAtomically(cutterPath, CutterListText(in.cutters), &reason))
        return fail(SaveStep::Cutters, cutterPath, reason);
    const std::string groupPath = in.folder + kGroupListFile;
    if (!common::WriteFileAtomically(groupPath, GroupListText(in.groups), &reason))
        return fail(SaveStep::Groups, groupPath, reason);

    const std::string markerPath = in.folder + MarkerFileName(in.settings.German());
    if (in.values.production) {
        if (!common::WriteFileAtomically(markerPath, in.markerLine + "\r\n", &reason))
            return fail(SaveStep::Marker, markerPath, reason);
    } else {
        // Removing a file that is not there sets no error, so a design workstation without a
        // marker succeeds.
        std::error_code ec;
        fs::remove(markerPath, ec);
        if (ec)
            return fail(SaveStep::Marker, markerPath, ec.message());
    }
    return r;
}

}  // namespace ruma::config
