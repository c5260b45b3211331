// The dialogs behind the main window's replaceable function members, and
// the search-and-replace dialog. Tests answer the function members instead.
#include "mainwindow/rumascriptform.h"

#include "startwizard/kerfcalibrationdlg.h"

#include "common/filedialogs.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "drawing/dialogs/massedlg.h"
#include "drawing/dialogs/streckdlg.h"
#include "drawing/dialogs/versatzdlg.h"
#include "machine/settings.h"
#include "mainwindow/importdlg.h"
#include "mainwindow/replacedlg.h"
#include "mainwindow/sampledlg.h"
#include "mainwindow/usbcontroller.h"
#include "production/benutzerdlg.h"
#include "production/printdlg.h"
#include "script/commandtable.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ruma::mainwindow {

using common::FromCp1252;
using common::Text;
using machine::Settings;

// Fills the std::function members that the other commands call for their questions. The lambdas
// ask for DialogOwner() when a dialog opens, not when they are installed, so the owner is the one
// valid at that moment. Apart from the message and file dialogs and the text prompt, the dialogs
// live on the stack: results are copied out before the lambda returns.
void TRumaScriptForm::InstallDialogs()
{
    showMessage = [this](const QString& text, std::uint8_t kind, std::uint16_t buttons) {
        return common::ShowMessageDlg(text, kind, buttons, DialogOwner());
    };
    // user and group carry values both ways: they may preset the dialog, and they are overwritten
    // on acceptance but left as they were on cancel. In production mode the machine group is
    // preset instead of the passed login; otherwise the login is preset except at the start.
    askLogin = [this](bool atStart, QString& user, QString& group) {
        production::TBenutzerDlg dlg(DialogOwner());
        if (Settings().ProductionMode)
            dlg.presetProduction(FromCp1252(script::Vocabulary().machineGroup));
        else if (!atStart)
            dlg.setLogin(user, group);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        user = FromCp1252(dlg.user());
        group = FromCp1252(dlg.group());
        return true;
    };
    chooseFile = [this](FileDialog kind, const QString& start, const QString& filter, const QString& preset) {
        // The two save kinds return here with their own default suffix. They are also the ones
        // that use preset; the open dialog below ignores it.
        if (kind == FileDialog::SaveGcode)
            return common::ChooseSaveFile(DialogOwner(), Text(TextId::GcodeSaveAs), start, filter,
                                          QStringLiteral("gcode"), preset);
        if (kind == FileDialog::SaveAs)
            return common::ChooseSaveFile(DialogOwner(), Text(TextId::SaveAsItem), start, filter, QStringLiteral("rmp"),
                                          preset);
        const QString title = kind == FileDialog::Append          ? Text(TextId::AppendDialogTitle)
                              : kind == FileDialog::CommandList   ? Text(TextId::CommandListDialogTitle)
                              : kind == FileDialog::Import        ? Text(TextId::LintraImportItem)
                              : kind == FileDialog::ImportDrawing ? Text(TextId::ImportCaption)
                                                                  : Text(TextId::OpenItem);
        return common::ChooseOpenFile(DialogOwner(), title, start, filter);
    };
    askFindText = [this](const QString& preset) {
        // The menu caption serves as title and prompt without its trailing " ...". A cancelled
        // prompt returns an empty string, just as an empty entry does, and the find command
        // searches for neither.
        const QString title = Text(TextId::FindItem).remove(QStringLiteral(" ..."));
        return QInputDialog::getText(DialogOwner(), title, title, QLineEdit::Normal, preset);
    };
    chooseSample = [this](const QString& folder) {
        TSampleDlg dlg(folder, DialogOwner());
        dlg.setWindowModality(Qt::WindowModal);  // the help window stays usable
        connect(&dlg, &TSampleDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        // An empty name stands for cancel; the menu command opens a sample only when it gets a
        // name.
        return dlg.exec() == QDialog::Accepted ? dlg.chosenName() : QString();
    };
    // nullopt means cancelled, so no factor value has to be reserved for that case.
    askStretchFactor = [this]() -> std::optional<double> {
        drawing::TStreckDlg dlg(DialogOwner());
        dlg.setWindowModality(Qt::WindowModal);
        connect(&dlg, &drawing::TStreckDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.factor();
    };
    askMoveOffsets = [this]() -> std::optional<std::pair<int, int>> {
        drawing::TVersatzDlg dlg(DialogOwner());
        dlg.setWindowModality(Qt::WindowModal);
        connect(&dlg, &drawing::TVersatzDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::pair{dlg.dx(), dlg.dy()};
    };
    showDimensions = [this](double maxX, double maxY) {
        drawing::TMasseDlg dlg(maxX, maxY, DialogOwner());
        dlg.exec();
    };
    // The preview is passed by reference because ImportDrawing goes on to read its result after
    // the dialog has closed.
    askImport = [this](ImportPreview& preview) -> std::optional<ProgramDocument::ImportMode> {
        TImportDlg dlg(preview, Settings().MachineWidth, Settings().MachineHeight, DialogOwner());
        dlg.setWindowModality(Qt::WindowModal);  // the help window stays usable
        connect(&dlg, &TImportDlg::helpRequested, this, &TRumaScriptForm::ShowHelp);
        // An accepted dialog whose choice is still Cancelled counts as a cancel too, so that it
        // does not fall through to Append below.
        if (dlg.exec() != QDialog::Accepted || dlg.choice() == TImportDlg::Cancelled)
            return std::nullopt;
        return dlg.choice() == TImportDlg::Replace ? ProgramDocument::ImportMode::Replace
                                                   : ProgramDocument::ImportMode::Append;
    };
    showPrintDialog = [this](const production::PrintDocument& doc) {
        production::TPrintDlg dlg(doc, DialogOwner());
        dlg.exec();
    };
    // CalibrateKerf calls this after the slots are cut, with the plan it has just cut. nullopt
    // makes it return before anything is stored in the material list.
    askKerfWidths = [this](const std::vector<startwizard::CalibrationSlot>& plan,
                           const QString& material) -> std::optional<std::vector<startwizard::KerfPoint>> {
        startwizard::TKerfCalibrationDlg dlg(plan, material, DialogOwner());
        dlg.setWindowModality(Qt::WindowModal);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.points();
    };
    // m_cutStart is handed on with the setup and is read elsewhere as well: CalibrateKerf takes
    // the material row from it, PrintDrawing the material name.
    askCutStart = [this](const std::vector<std::string>& program) {
        CutStartSetup setup;
        setup.parent = DialogOwner();
        setup.programFolder = m_options.programFolder;
        // Only the controller takes the speed; looking for it on other
        // machines would ask for a machine that is not there.
        if (auto* usb = dynamic_cast<UsbController*>(m_controller);
            usb && Settings().MachineType == machine::MachineKind::Controller)
            setup.machine = &usb->StartMachine();
        // The wizard gets the help as a function, so it can open a help page without knowing this
        // form.
        setup.help = [this](int context) { ShowHelp(context); };
        return AskCutStart(program, setup, m_cutStart);
    };
}

void TRumaScriptForm::ShowReplaceDialog()
{
    TReplaceDlg dlg(ProgEdit->textCursor().selectedText(), DialogOwner());
    // With the dialog as context object the connection ends together with it. Replacements run
    // from the signal while the dialog is open, which is why the result of exec() is not looked
    // at.
    connect(&dlg, &TReplaceDlg::replaceRequested, &dlg,
            [this](const QString& search, const QString& replacement, bool matchCase, bool wholeWord) {
                ReplaceText(search, replacement, matchCase, wholeWord);
            });
    dlg.exec();
}

}  // namespace ruma::mainwindow
