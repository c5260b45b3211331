/*
 * Opens a program file and writes it to a PDF, either as a listing of its lines or as a drawing
 * sheet. The result fills a PrintDocument that starts from presets. A listing takes the opened
 * lines as they are, while a drawing first has them prepared and run silently, because the sheet's
 * scale comes from the extents of that run. Each step before WriteSheetsPdf returns on failure, so
 * a refused program does not reach the writer.
 */
#include "commands.h"

#include "messages.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "production/printsheet.h"
#include "production/sheetpainter.h"
#include "script/interpreter.h"
#include "script/programfile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <ostream>

namespace ruma::cli {

namespace {

// Fills the placeholders of a run error: the two limit messages take the limit as %1 and the line
// as %2, the others at most the line. e.line counts from 0, so 4 is shown as 5.
QString RunErrorText(const script::RunError& e)
{
    const QString line = QString::number(e.line + 1);
    QString text = common::Text(e.message);
    if (e.message == TextId::TooManyCommands)
        return text.arg(QString::number(script::TProg::kDefaultMaxCommands), line);
    if (e.message == TextId::TooManyElements)
        return text.arg(QString::number(script::TProg::kDefaultMaxElements), line);
    // Without a %1 there is nothing for QString::arg to replace, and it would print a warning of
    // its own.
    return text.contains(QStringLiteral("%1")) ? text.arg(line) : text;
}

}  // namespace

int RunPrintCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const std::string& file = args.positional[0];
    const std::string pdf = args.Value("--pdf"), user = args.Value("--user"), group = args.Value("--group");
    const bool drawing = args.Has("--drawing");
    // An empty conversion result means characters outside Windows-1252 and ends the command before
    // the file is opened.
    if (!common::Utf8ToCp1252(user) || !common::Utf8ToCp1252(group))
        return Usage(err, "user and group must be Windows-1252 text");

    script::ProgramLoadOptions lo;
    lo.currentLanguage = context.language;
    lo.vocabularyFolder = context.folder;
    script::OpenResult opened = script::OpenProgram(file, lo);
    if (!opened.ok) {
        // The first arg() uses up the lowest placeholder for the path, so the calls below reach
        // the next one, the limit or the reason.
        QString text = common::Text(opened.message != TextId::None ? opened.message : TextId::ProgramUnreadable)
                           .arg(QString::fromStdString(file));
        // Shifting by 20 turns bytes into whole MiB: 1048576 becomes 1.
        if (opened.message == TextId::ProgramTooLarge)
            text = text.arg(QString::number(script::kMaxProgramBytes >> 20));
        else if (opened.message == TextId::ProgramTooManyLines)
            text = text.arg(QString::number(script::kMaxProgramLines));
        else if (text.contains(QStringLiteral("%2")))
            text = text.arg(QString::fromStdString(opened.reason.empty() ? "not found" : opened.reason));
        err << "rumacad-cli: " << OneLine(text) << "\n";
        return 2;
    }

    production::PrintDocument doc = production::PresetDocument();
    doc.fileName = QFileInfo(QString::fromStdString(file)).fileName();
    doc.version = QStringLiteral("2.85");
    doc.versionDate = QStringLiteral("28.04.11");
    // An empty name leaves the preset's author and user in place.
    if (!user.empty())
        doc.author = doc.user = QString::fromStdString(user);
    if (!group.empty())
        doc.group = QString::fromStdString(group);
    doc.date = production::PrintDate(QDate::currentDate());
    doc.decimalComma = context.language == "de";
    if (drawing) {
        doc.mode = production::PrintMode::Drawing;
        // The drawing window's material before a start wizard chose one.
        doc.material = context.language == "de" ? common::Text(TextId::MaterialUnknown) : QStringLiteral("- unknown -");
        script::PreparedProgram p =
            script::PrepareProgram(std::move(opened.program.lines), script::Vocabulary(), context.words);
        if (!p.check.ok) {
            err << p.check.line + 1 << ':' << p.check.errPos + 1 << ':' << p.check.errLen << ": "
                << OneLine(common::Text(p.check.message)) << '\n';
            return 1;
        }
        if (p.expandError != script::ExpandOk) {
            err << OneLine(common::Text(script::ExpandErrorText(p.expandError))) << '\n';
            return 1;
        }
        doc.lines = std::move(p.lines);
        script::TProg prog;
        // Passed without a move, since doc.lines is still needed for the length test and the
        // sheet.
        prog.AddLines(doc.lines);
        // Lets a run error name the line of the file, which differs from the prepared one once
        // loops are expanded.
        prog.Origins = p.origins;
        script::Interpreter run;
        if (script::RunError e = run.RunSilently(prog)) {
            err << e.line + 1 << ":1:0: " << OneLine(RunErrorText(e)) << '\n';
            return 1;
        }
        // Has to follow the run, whose path the extents measure.
        production::ChooseDrawingScale(doc, run.ComputeExtents());
    } else {
        doc.lines = std::move(opened.program.lines);
    }
    // Counts the prepared lines for a drawing but the opened lines for a listing: 5 are refused, 6
    // pass.
    if (doc.lines.size() < 6) {
        err << OneLine(common::Text(TextId::TooShortToPrint)) << '\n';
        return 1;
    }
    production::PdfResult r = production::WriteSheetsPdf(pdf, doc, QDateTime::currentDateTime());
    if (!r.ok) {
        err << "rumacad-cli: "
            << OneLine(common::Text(TextId::PdfNotWritten)
                           .arg(QString::fromStdString(pdf), QString::fromStdString(r.reason)))
            << "\n";
        return 2;
    }
    out << "printed " << r.pages << (r.pages == 1 ? " page" : " pages") << " to " << pdf << '\n';
    return 0;
}

}  // namespace ruma::cli
