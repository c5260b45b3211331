#include "importcommand.h"

#include "common/textcodec.h"
#include "import/importer.h"
#include "machine/settings.h"
#include "messages.h"

#include <charconv>
#include <ostream>

namespace ruma::cli {

namespace {

bool ParseNumber(std::string s, double& v)
{
    for (char& c : s)
        if (c == ',')
            c = '.';
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    import::ImportOptions o;
    o.areaWidth = machine::Settings().MachineWidth;
    o.areaHeight = machine::Settings().MachineHeight;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--tolerance" || a == "--gap" || a == "--scale" || a == "--layer") {
            if (i + 1 >= args.size())
                return Usage(err, "option " + a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--layer") {
                o.layers.push_back(v);
                continue;
            }
            double& target = a == "--tolerance" ? o.tolerance : a == "--gap" ? o.gap : o.scale;
            const bool ok = ParseNumber(v, target) && (a == "--tolerance" ? target >= 0.01 && target <= 10
                                                       : a == "--gap"     ? target >= 0 && target <= 10
                                                                          : target >= 1e-4 && target <= 1e4);
            if (!ok)
                return Usage(err, "option " + a + " needs a number " +
                                      (a == "--tolerance" ? "of mm from 0.01 to 10"
                                       : a == "--gap"     ? "of mm from 0 to 10"
                                                          : "from 0.0001 to 10000") +
                                      ", not " + v);
        } else if (a == "--keep-position") {
            o.keepPosition = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(err, "unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return Usage(err, "too many arguments");
        }
    }
    if (file.empty())
        return Usage(err, "import needs a DXF or SVG file");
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
