// kerf FILE: the program as the cut takes it, with the wire half a kerf
// beside every closed contour, and what the wire cannot make.
#include "commands.h"

#include "common/stringhelpers.h"
#include "machine/cutprogram.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"
#include "messages.h"
#include "programinput.h"
#include "startwizard/materiallist.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace ruma::cli {

// Works out the kerf first, either as given or from the material list at a speed, then prepares
// the program and offsets its contours. The resulting lines go to out; the summary and the remarks
// go to err.
int RunKerfCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    script::KeepSide keep = script::KeepSide::Outer;
    if (args.Has("--keep")) {
        const std::string k = args.Value("--keep");
        if (k != "outer" && k != "inner")
            return Usage(err, "option --keep needs outer or inner, not " + k);
        keep = k == "inner" ? script::KeepSide::Inner : script::KeepSide::Outer;
    }
    const bool byMaterial = args.Has("--material");
    // The two sides are equal when both options are given or neither is, so this one test refuses
    // both cases.
    if (args.Has("--kerf") == byMaterial)
        return Usage(err, "kerf needs either --kerf MM or --material ROW with --speed MM/S");
    double kerf = 0;
    std::string from;
    if (!byMaterial) {
        if (!ParseOptionNumber(args.Value("--kerf"), kerf) || kerf < 0 || kerf > 10)
            return Usage(err, "option --kerf needs a number of mm from 0 to 10, not " + args.Value("--kerf"));
    } else {
        double row = 0, speed = 0;
        // The floor test refuses fractions such as 2.5, and the upper limit keeps the later cast
        // to int in range. Whether the list has that many rows is checked after it is loaded.
        if (!ParseOptionNumber(args.Value("--material"), row) || row < 1 || row != std::floor(row) || row > 1e6)
            return Usage(err, "option --material needs a row number from 1, not " + args.Value("--material"));
        if (!args.Has("--speed"))
            return Usage(err, "option --material needs --speed MM/S");
        if (!ParseOptionNumber(args.Value("--speed"), speed) || speed <= 0 || speed > 6553.5)
            return Usage(err, "option --speed needs a speed of mm/s above 0, not " + args.Value("--speed"));
        startwizard::LoadedMaterialList list =
            startwizard::LoadMaterialList(context.folder, startwizard::kMaterialListFile, {});
        // A list from another source than the file is refused as well, since the row number refers
        // to the user's own list.
        if (list.source != startwizard::MaterialListSource::File) {
            err << "rumacad-cli: no material list " << startwizard::kMaterialListFile << " in " << context.folder
                << (list.reason.empty() ? std::string() : ": " + list.reason) << "\n";
            return 2;
        }
        // Rows count from 1, so a row equal to the number of materials is the last one and is
        // accepted.
        if (row > list.list.Materials()) {
            err << "rumacad-cli: the material list has " << list.list.Materials() << " materials, no row " << row
                << "\n";
            return 2;
        }
        const int r = static_cast<int>(row);
        const std::vector<startwizard::KerfPoint> points = startwizard::MaterialKerfPoints(list.list, r);
        // When the material's points give no kerf for this speed, the default kerf from the
        // settings is used instead of failing.
        kerf = startwizard::KerfAtSpeed(points, speed).value_or(machine::Settings().DefaultKerf);
        from = points.empty() ? " (the settings' default)" : " (" + Utf8(list.list.Cell(r, 0)) + ")";
    }

    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], true))
        return 2;
    std::vector<std::string> lines;
    if (!in.PrepareCut(lines))
        return 1;
    // The whole kerf is passed in, while the summary reports the wire's offset, which is half of
    // it: a kerf of 0.8 mm moves the wire by 0.4 mm.
    machine::KerfCutProgram k = machine::CompensateCutProgram(lines, kerf, keep);
    if (k.error) {
        script::TProg prog;
        PrintRunError(err, k.error, prog);
        return 1;
    }
    PrintLines(out, k.lines);
    err << "kerf " << script::FormatNumber(kerf) << " mm" << from << ", " << k.contours << " contour"
        << (k.contours == 1 ? "" : "s") << " offset by " << script::FormatNumber(kerf / 2) << " mm\n";
    // What the wire cannot make is listed as remarks only. The compensated program has already
    // been printed, and the status stays 0.
    for (const script::KerfFeature& f : k.features)
        err << "rumacad-cli: " << machine::DescribeFeature(f) << "\n";
    return 0;
}

}  // namespace ruma::cli
