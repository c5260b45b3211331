// The main window's file commands: new, open (dialog, recent files, a
// program of the command line), save, save as, append, import and print.
// The rules are the program document's; here are the questions, the file
// dialogs and the editor.
#include "mainwindow/rumascriptform.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/importpreview.h"
#include "mainwindow/recentfilesmenu.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <tuple>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

int TRumaScriptForm::Ask(const QString& text, std::uint8_t kind, std::uint16_t buttons)
{
    return showMessage(text, kind, buttons);
}

// An empty message shows nothing, so callers can pass on a result's message without testing it
// first. Whatever is not an Error is shown as a warning.
void TRumaScriptForm::ShowDocumentMessage(const DocumentMessage& message)
{
    if (message)
        showMessage(message.text, message.kind == DocumentMessage::Error ? common::MsgError : common::MsgWarning,
                    common::BtnOk);
}

// The gate in front of the commands that replace the whole program: true means go ahead. They call
// it before they change the editor, so a false leaves the program untouched.
bool TRumaScriptForm::MayReplaceProgram()
{
    if (!EditorModified())
        return true;
    // As closing asks: "Ja" saves first, "Nein" discards, "Abbrechen" keeps
    // the program; a save that fails or is cancelled keeps it too.
    const int answer = Ask(Text(TextId::ProgramModified) + QStringLiteral("\r\n") + Text(TextId::SaveNow),
                           common::MsgQuestion, common::BtnYes | common::BtnNo | common::BtnCancel);
    if (answer == common::ResultYes)
        return Save();
    return answer == common::ResultNo;
}

void TRumaScriptForm::NewProgram()
{
    if (!MayReplaceProgram())
        return;
    SetEditorLines({});
    // Cleared after the text is set, so that the empty program starts as unmodified whatever
    // filling the editor did to the flag.
    ProgEdit->document()->setModified(false);
    if (m_drawing) {
        // The drawing's undo steps belong to the program that has just gone; kept, they could
        // bring its lines back.
        m_drawing->ClearUndo();
        m_drawing->ForgetBackgroundPicture();
    }
    m_document.MakeUntitled();
    ShowTitle();
    UpdateButtons();
}

void TRumaScriptForm::ShowTitle()
{
    DateiNameLbl->setText(m_document.Title());
    Statusbar1->setText(m_document.StatusName());
    // "[*]" shows the modified marker while the editor holds unsaved changes.
    setWindowTitle(m_document.WindowTitle(Text(TextId::MainCaption)));
}

QStringList TRumaScriptForm::RecentFiles() const { return m_document.RecentFiles(); }

void TRumaScriptForm::RebuildRecentMenu() { m_recentMenu->Show(m_document.RecentFiles()); }

bool TRumaScriptForm::OpenRecent(const QString& path)
{
    if (!MayReplaceProgram())
        return false;
    // A refused path leaves the editor and the picture alone. The menu is rebuilt from the
    // document's list, so it shows the state after the check.
    if (const DocumentMessage refused = m_document.CheckRecent(path)) {
        ShowDocumentMessage(refused);
        RebuildRecentMenu();
        return false;
    }
    // OpenFile sets a picture only when the program names one, so the old picture has to go first
    // or it would stay behind a program without any.
    if (m_drawing)
        m_drawing->ForgetBackgroundPicture();
    return OpenFile(path);
}

bool TRumaScriptForm::OpenViaDialog()
{
    if (!MayReplaceProgram())
        return false;
    if (!m_document.GroupPermitted())
        return false;
    // The group's folder serves twice: as the place where the dialog starts and as the reference
    // for MayOpenFrom below.
    const QString start = m_document.GroupFolder(true);
    if (m_drawing)
        m_drawing->ForgetBackgroundPicture();
    const QString path =
        chooseFile(FileDialog::Open, start, QStringLiteral("RumaCAD (*.rmp);;RumaScript (*.ksr)"), QString());
    if (path.isEmpty())
        return false;
    // The user can leave the start folder inside the dialog, so the chosen path is checked once
    // more before it is opened.
    if (!m_document.MayOpenFrom(path, start)) {
        showMessage(Text(TextId::OutsideGroupFolder), common::MsgError, common::BtnOk);
        return false;
    }
    return OpenFile(path);
}

// Loads without asking about unsaved changes; OpenRecent and OpenViaDialog do that beforehand. The
// message is shown before the result is tested, so a successful load can carry a warning as well.
// On failure the editor keeps its lines.
bool TRumaScriptForm::OpenFile(const QString& path)
{
    const ProgramDocument::Opened r = m_document.Open(path);
    ShowDocumentMessage(r.message);
    if (!r.ok)
        return false;
    SetEditorLines(r.lines);
    if (m_drawing && !r.picture.empty()) {
        // Programs of older versions have no offset line: the picture
        // stays where the window has it.
        if (r.pictureOffset)
            m_drawing->SetBackgroundPictureOffset(r.pictureOffset->first, r.pictureOffset->second);
        m_drawing->SetBackgroundPicture(QString::fromStdString(r.picture));
    }
    ShowTitle();
    RebuildRecentMenu();
    ProgEdit->moveCursor(QTextCursor::Start);
    ProgEdit->setReadOnly(false);
    // Reset once the lines are in, so that loading does not count as an edit. The drawing's undo
    // is emptied for the same reason as in NewProgram.
    ProgEdit->document()->setModified(false);
    if (m_drawing)
        m_drawing->ClearUndo();
    UpdateButtons();
    return true;
}

// Collects what the save functions need about the picture. Without a drawing window the result
// stays as constructed.
BackgroundPicture TRumaScriptForm::Picture() const
{
    BackgroundPicture p;
    if (m_drawing) {
        p.file = m_drawing->BackgroundPicture().toStdString();
        std::tie(p.offsetX, p.offsetY) = m_drawing->BackgroundPictureOffset();
    }
    return p;
}

bool TRumaScriptForm::SaveAs()
{
    const QString start = m_document.GroupFolder(true);
    const QString path =
        chooseFile(FileDialog::SaveAs, start, QStringLiteral("RumaCAD (*.rmp)"), m_document.SaveAsPreset());
    if (path.isEmpty())
        return false;
    ProgramDocument::Saved saved = m_document.SaveAs(path, EditorLines(), Picture());
    // Copied out first, because saved is moved into TakeSaved on the next line and must not be
    // read after that.
    const bool reloadList = saved.reloadCommandList;
    if (!TakeSaved(std::move(saved)))
        return false;
    if (reloadList)
        LoadCommandList(m_options.programFolder + Text(TextId::CommandListFile));
    ShowTitle();
    return true;
}

// An untitled program goes through the Save as dialog, so a cancel there also gives false.
// MayReplaceProgram relies on this to keep the program.
bool TRumaScriptForm::Save()
{
    if (m_document.IsUntitled())
        return SaveAs();
    return TakeSaved(m_document.Save(EditorLines(), Picture()));
}

// The common end of Save and SaveAs. When the document reports a failure, the editor and its
// modified flag stay as they are, so the changes still count as unsaved. A picture that cannot be
// written only brings a warning: the program itself is stored by then, and the result remains
// true.
bool TRumaScriptForm::TakeSaved(ProgramDocument::Saved saved)
{
    if (!saved.ok) {
        ShowDocumentMessage(saved.message);
        return false;
    }
    if (m_drawing && !saved.picturePath.empty() &&
        !m_drawing->SaveBackgroundPicture(QString::fromStdString(saved.picturePath)))
        showMessage(Text(TextId::PictureNotSaved).arg(QString::fromStdString(saved.picturePath)), common::MsgWarning,
                    common::BtnOk);
    // The header lines stay in the editor until the program is loaded again.
    SetEditorLines(saved.lines, true);
    ProgEdit->document()->setModified(false);
    RebuildRecentMenu();
    return true;
}

void TRumaScriptForm::AppendFile()
{
    const std::vector<std::string> lines = EditorLines();
    // Checked before the file dialog opens, so the user does not pick a file for an append that
    // would be refused anyway. The same copy of the lines is then used for the append itself.
    if (const ProgramDocument::Appended check = m_document.CheckAppend(lines); !check.ok) {
        ShowDocumentMessage(check.message);
        return;
    }
    if (!m_document.GroupPermitted())
        return;
    const QString start = m_document.GroupFolder(true);
    const QString file =
        chooseFile(FileDialog::Append, start, QStringLiteral("RumaCAD (*.rmp);;RumaCAD (alt) (*.ksr)"), QString());
    if (file.isEmpty())
        return;
    const ProgramDocument::Appended r = m_document.Append(lines, file, start);
    if (!r.ok) {
        ShowDocumentMessage(r.message);
        return;
    }
    SetEditorLines(r.lines, true);
}

// On a cancel or a failed import the editor keeps its lines. Unlike OpenFile, this does not reset
// the modified flag at the end.
void TRumaScriptForm::ImportLintraFile()
{
    if (!MayReplaceProgram())
        return;
    const QString file = chooseFile(FileDialog::Import, m_document.GroupFolder(true),
                                    QStringLiteral("Lintra Text (*.txt);;Lintra ASCII (*.asc)"), QString());
    if (file.isEmpty())
        return;
    const ProgramDocument::Imported r = m_document.Import(file);
    if (!r.ok) {
        ShowDocumentMessage(r.message);
        return;
    }
    SetEditorLines(r.lines, true);
    ShowTitle();
    if (m_drawing)
        m_drawing->ClearUndo();
}

bool TRumaScriptForm::ImportDrawing()
{
    if (!m_document.GroupPermitted())
        return false;
    const QString filter = Text(TextId::ImportFilterName) + QStringLiteral(" (*.dxf *.svg);;DXF (*.dxf);;SVG (*.svg)");
    const QString file = chooseFile(FileDialog::ImportDrawing, m_document.GroupFolder(true), filter, QString());
    if (file.isEmpty())
        return false;
    ImportPreview preview(file, Settings().MachineWidth, Settings().MachineHeight);
    // The dialog works on this very preview, so CanTake and Result reflect its state after the
    // dialog. Choosing a mode is not enough: a preview that cannot be taken ends the import here.
    const std::optional<ProgramDocument::ImportMode> mode = askImport(preview);
    if (!mode || !preview.CanTake())
        return false;
    // Only what replaces the program asks to save it, as opening does.
    const bool replace = *mode == ProgramDocument::ImportMode::Replace;
    if (replace && !MayReplaceProgram())
        return false;
    // The document combines the editor's lines with the import according to the mode; the same
    // result goes to the editor and to an open drawing, so both show one program.
    const std::vector<std::string> lines = m_document.TakeImport(*mode, EditorLines(), preview.Result().program);
    SetEditorLines(lines, true);
    if (replace)
        ShowTitle();
    if (m_drawing) {
        // A drawing on the screen shows the program with the import, so that
        // its next change does not bring back the program before it.
        m_drawing->ClearUndo();
        m_drawing->ReloadProgram(lines);
    }
    UpdateButtons();
    return true;
}

// Does the checks and fills the fields that listing and drawing share; the caller adds the lines.
// nullopt means no printout: with 5 lines the message appears, with 6 the header is made.
std::optional<production::PrintDocument> TRumaScriptForm::PrintHeader(size_t lines, production::PrintMode mode)
{
    if (lines < 6) {
        showMessage(Text(TextId::TooShortToPrint), common::MsgInformation, common::BtnOk);
        return std::nullopt;
    }
    // Repeats until the document has a name, because the header prints the file name. "Nein" or a
    // save that fails or is cancelled leaves without printing.
    while (m_document.IsUntitled()) {
        if (Ask(Text(TextId::ProgramUntitled) + QStringLiteral("\r\n") + Text(TextId::SaveNow), common::MsgQuestion,
                common::BtnYes | common::BtnNo) != common::ResultYes ||
            !SaveAs())
            return std::nullopt;
    }
    production::PrintDocument doc = production::PresetDocument();
    doc.mode = mode;
    doc.fileName = m_document.FileName();
    doc.version = QStringLiteral("2.85");
    doc.versionDate = QStringLiteral("28.04.11");
    // Without a login the dialog's presets stand.
    if (!Author().isEmpty())
        doc.author = Author();
    if (!User().isEmpty())
        doc.user = User();
    if (!Group().isEmpty())
        doc.group = Group();
    // The printout speaks the language of the windows.
    doc.decimalComma = common::TranslationsLanguage() == QLatin1String("de");
    return doc;
}

void TRumaScriptForm::Print()
{
    std::optional<production::PrintDocument> doc = PrintHeader(EditorLines().size(), production::PrintMode::Listing);
    if (!doc)
        return;
    // Read after a save the header may have asked for: that is what was saved.
    doc->lines = EditorLines();
    showPrintDialog(*doc);
}

// Prints the lines it is given rather than the editor's, so they can differ from the text on the
// screen.
void TRumaScriptForm::PrintDrawing(const std::vector<std::string>& program)
{
    std::optional<production::PrintDocument> doc = PrintHeader(program.size(), production::PrintMode::Drawing);
    if (!doc)
        return;
    // The material of the last start wizard, else "unknown" in the language.
    doc->material = !m_cutStart.materialName.isEmpty() ? m_cutStart.materialName
                    : Settings().Language == "de"      ? Text(TextId::MaterialUnknown)
                                                       : QStringLiteral("- unknown -");
    doc->lines = program;
    // The drawing window measures the program for the scale; without one, default extents are
    // passed.
    production::ChooseDrawingScale(*doc, m_drawing ? m_drawing->Measure(program) : script::Extents{});
    showPrintDialog(*doc);
}

}  // namespace ruma::mainwindow
