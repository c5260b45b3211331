/*
 * Turns a drawing file into cutting program lines and prints them as UTF-8. The machine size from
 * the settings and the checked command line options go into one ImportOptions, which
 * import::Import uses to do the work. Options are refused before the file is touched. Only the
 * program goes to out, while warnings and the summary go to err, so the output can be redirected
 * straight into a file.
 */
#include "commands.h"

#include "common/stringhelpers.h"

#include "common/textcodec.h"
#include "import/importer.h"
#include "machine/settings.h"
#include "messages.h"

#include <charconv>
#include <ostream>

namespace ruma::cli {

int RunImportCommand(const CommandArgs& args, const ProgramContext&, std::ostream& out, std::ostream& err)
{
    import::ImportOptions o;
    o.areaWidth = machine::Settings().MachineWidth;
    o.areaHeight = machine::Settings().MachineHeight;
    o.layers = args.Values("--layer");
    o.keepPosition = args.Has("--keep-position");
    for (const char* a : {"--tolerance", "--gap", "--scale"}) {
        // An option that is not given keeps the default that ImportOptions was created with.
        if (!args.Has(a))
            continue;
        const std::string v = args.Value(a);
        const std::string_view name = a;
        // The parser writes straight into the chosen option, even for a number that is then out of
        // range. That does no harm because a refused value returns before the import.
        double& target = name == "--tolerance" ? o.tolerance : name == "--gap" ? o.gap : o.scale;
        const import::OptionLimits limits = name == "--tolerance" ? import::kToleranceLimits
                                            : name == "--gap"     ? import::kGapLimits
                                                                  : import::kScaleLimits;
        // Both limits are included. The ranges in the message below are written out as text, so a
        // changed limit needs its wording changed as well.
        const bool ok = ParseOptionNumber(v, target) && target >= limits.min && target <= limits.max;
        if (!ok)
            return Usage(err, "option " + std::string(name) + " needs a number " +
                                  (name == "--tolerance" ? "of mm from 0.01 to 10"
                                   : name == "--gap"     ? "of mm from 0 to 10"
                                                         : "from 0.0001 to 10000") +
                                  ", not " + v);
    }
    const std::string file = args.positional.front();
    const import::ImportResult r = import::Import(file, o);
    const QString name = QString::fromStdString(file);
    if (!r.ok) {
        err << "rumacad-cli: " << OneLine(import::MessageText(r.error, name)) << "\n";
        return 1;
    }
    for (const std::string& line : r.program)
        out << common::Cp1252ToUtf8(line) << "\n";
    for (const import::ImportMessage& w : r.warnings)
        err << "rumacad-cli: " << OneLine(import::MessageText(w, name)) << "\n";
    err << import::SummaryLine(r.summary) << "\n";
    return 0;
}

}  // namespace ruma::cli
