// The main window's commands for a G-code controller: the program saved as
// G-code, and the cut on the controller of the settings.
#include "mainwindow/rumascriptform.h"

#include "common/fileio.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/gcode/gcodewriter.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"
#include "machine/ui/grblcutdlg.h"
#include "mainwindow/productioncommands.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

namespace {

// Puts args[0] in place of "%1", args[1] in place of "%2" and so on. It suits up to nine
// arguments, because "%1" would also match the start of "%10".
QString WithArgs(TextId id, const QStringList& args)
{
    QString t = Text(id);
    for (qsizetype i = 0; i < args.size(); ++i)
        t.replace(QStringLiteral("%") + QString::number(i + 1), args[i]);
    return t;
}

}  // namespace

// Gives the lines ready for the controller, for both saving and cutting. No value means the
// program was refused and the caller just stops; a refusal by PrepareCutProgram has been shown
// here already.
std::optional<std::vector<std::string>> TRumaScriptForm::GcodeCutLines()
{
    std::vector<std::string> prepared;
    if (!PrepareEditorProgram(prepared))
        return std::nullopt;
    // "anhalten" stays: the controller pauses there.
    const machine::CutProgram cp = machine::PrepareCutProgram(prepared, script::Vocabulary(), {}, true);
    if (cp.error) {
        showMessage(WithArgs(cp.error.message, {QString::number(cp.error.line + 1)}), common::MsgWarning,
                    common::BtnOk);
        return std::nullopt;
    }
    return cp.lines;
}

// The program is converted before the file is asked for, so one that cannot become G-code does not
// get as far as the file dialog or the disk.
void TRumaScriptForm::SaveAsGcode()
{
    const std::optional<std::vector<std::string>> lines = GcodeCutLines();
    if (!lines)
        return;
    const machine::GcodeProgram g = machine::WriteGcode(*lines, machine::GcodeOptionsOf(Settings()));
    if (!g) {
        showMessage(WithArgs(g.error, {QString::number(g.errorLine)}), common::MsgWarning, common::BtnOk);
        return;
    }
    // Only the last extension is exchanged: "part.v2.rmp" is proposed as "part.v2.gcode".
    const QString preset = QFileInfo(m_document.SaveAsPreset()).completeBaseName() + QStringLiteral(".gcode");
    const QString file =
        chooseFile(FileDialog::SaveGcode, m_document.GroupFolder(true), Text(TextId::GcodeFileFilter), preset);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    std::string reason;
    if (!common::WriteFileAtomically(file.toStdString(), g.text, &reason)) {
        showMessage(WithArgs(TextId::GcodeSaveFailed, {file, QString::fromStdString(reason)}), common::MsgWarning,
                    common::BtnOk);
        return;
    }
    Statusbar1->setText(WithArgs(TextId::GcodeSaved, {file, QString::number(g.LineCount())}));
}

// Greys the editor while the cut is prepared and runs. There is no early return, so the palette,
// the focus and the buttons are put right at the end whatever happened; a return added in between
// would leave the editor grey.
void TRumaScriptForm::StartGcodeCut()
{
    const QPalette normal = ProgEdit->palette();
    QPalette grey = normal;
    grey.setColor(QPalette::Base, QColor(211, 211, 211));
    grey.setColor(QPalette::Text, QColor(192, 192, 192));
    ProgEdit->setPalette(grey);
    // The tests run from left to right and stop at the first refusal: the start dialog does not
    // open for a program that failed its preparation or was turned down at the work area question.
    if (const std::optional<std::vector<std::string>> lines = GcodeCutLines();
        lines && ConfirmWorkArea(*lines) && askCutStart(*lines)) {
        // askCutStart puts the chosen speed and kerf into Settings(), so the settings must be read
        // here, after it, and not kept from before.
        const std::optional<machine::GrblEnd> end =
            // The wire path when the start dialog switched compensation on.
            machine::CutOnGcodeController(
                machine::LinesForCut(*lines, Settings()), Settings(), DialogOwner(),
                [this](const QString& text) { showMessage(text, common::MsgWarning, common::BtnOk); });
        // An empty result or any other end does not count as a cut, and the production data stays
        // unmarked.
        if (end == machine::GrblEnd::Completed)
            m_production->AfterCompletedCut();
    }
    ProgEdit->setPalette(normal);
    ProgEdit->setFocus();
    UpdateButtons();
}

}  // namespace ruma::mainwindow
