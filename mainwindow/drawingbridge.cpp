// The main window's side of the drawing window: the drawing window's
// signals, what it borrows from the main window, and the commands that hand
// the editor's program (and the template) to it: show, step, drawing mode,
// direct drawing, absolute commands, workpiece size, stretch, move, samples.
#include "mainwindow/rumascriptform.h"

#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/translations.h"
#include "drawing/programtransform.h"
#include "machine/settings.h"
#include "mainwindow/editorcommands.h"
#include "mainwindow/filecommands.h"
#include "mainwindow/productioncommands.h"
#include "script/programfile.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace ruma::mainwindow {

using common::FromCp1252;
using common::Text;
using common::ToCp1252Lossy;
using machine::Settings;

// Does nothing without a drawing window. Otherwise it makes the connections with this form as
// context, so they end with the form. Call it once per drawing window: a second call would connect
// the lambdas again, and one signal would then run its command twice.
void TRumaScriptForm::ConnectDrawingWindow()
{
    if (!m_drawing)
        return;
    // The editor stays read-only while drawing mode lasts: each drawing
    // change replaces its whole text, so anything typed there would be
    // lost. It becomes writable when the drawing window goes (Closed).
    connect(m_drawing, &DrawingWindowAccess::ProgramChanged, this,
            [this](std::vector<std::string> lines) { SetEditorLines(lines, true); });
    connect(m_drawing, &DrawingWindowAccess::MoveRequested, this, &TRumaScriptForm::Move);
    // A factor of 0 means that none was given: Stretch asks for one and has the step recorded for
    // undo. Any other factor is applied at once, and RecordStretch is not called.
    connect(m_drawing, &DrawingWindowAccess::StretchRequested, this, [this](double factor) {
        if (factor == 0)
            Stretch();
        else
            StretchBy(factor, false);
    });
    // The drawing window went away, or refused drawing mode.
    connect(m_drawing, &DrawingWindowAccess::Closed, this, [this] { ProgEdit->setReadOnly(false); });
    // The template opened or toggled from the drawing window: both menu
    // items follow, and the drawing shows the editor's template.
    connect(m_drawing, &DrawingWindowAccess::TemplateOpenRequested, this, [this] {
        // The order counts: TemplateLines reads the template editor and the menu item, so the
        // sample has to be loaded before the lines are handed over.
        SampleItem->trigger();
        m_drawing->SetTemplate(TemplateLines());
    });
    connect(m_drawing, &DrawingWindowAccess::TemplateVisibilityRequested, this, [this](bool visible) {
        // The item is set first because TemplateLines returns no lines while it is unchecked; the
        // other way round the drawing would get the previous state.
        TemplateVisibleItem->setChecked(visible);
        m_drawing->SetTemplate(TemplateLines());
    });
    m_drawing->SetServices(DrawingServices());
}

// Collects what the drawing window may call in the main window. The callbacks capture this form,
// so they must not be called after it is gone. Where an OverDrawing guard is declared, it lasts
// until the callback returns, so a return value is worked out while it still stands.
DrawingWindowServices TRumaScriptForm::DrawingServices()
{
    DrawingWindowServices sv;
    sv.askCutStart = [this](const std::vector<std::string>& program) {
        OverDrawing over(*this);
        return askCutStart(program);
    };
    // Read once, when the services are built, whereas the callbacks look at the form at the time
    // they are called.
    sv.controller = m_controller;
    // A cut completed in the drawing window marks the program and its job
    // as one started here does.
    sv.cutCompleted = [this] { m_production->AfterCompletedCut(); };
    // Success is read from the result: true when the editor is empty afterwards, whether or not it
    // held a program before.
    sv.newProgram = [this] {
        OverDrawing over(*this);
        NewProgram();
        return EditorLines().empty();
    };
    sv.openProgram = [this] {
        OverDrawing over(*this);
        return OpenViaDialog();
    };
    // AppendFile's outcome is found by comparing the text before and after. An append that leaves
    // the lines as they were therefore reports false.
    sv.appendProgram = [this] {
        OverDrawing over(*this);
        const std::vector<std::string> before = EditorLines();
        AppendFile();
        return EditorLines() != before;
    };
    sv.importProgram = [this] {
        OverDrawing over(*this);
        return ImportDrawing();
    };
    sv.save = [this] {
        OverDrawing over(*this);
        Save();
    };
    sv.saveAs = [this] {
        OverDrawing over(*this);
        SaveAs();
    };
    // A program that fails its preparation is handed over as an empty list, without half-prepared
    // lines. The drawing window cannot tell this from an empty result.
    sv.editorProgram = [this] {
        std::vector<std::string> prepared;
        if (!PrepareEditorProgram(prepared))
            prepared.clear();
        return prepared;
    };
    // The drawing window's send asks nothing first.
    sv.send = [this] {
        OverDrawing over(*this);
        m_production->Send();
    };
    sv.print = [this](const std::vector<std::string>& program) {
        OverDrawing over(*this);
        PrintDrawing(program);
    };
    sv.about = [this] {
        OverDrawing over(*this);
        AboutItem->trigger();
    };
    sv.help = [this](int context) { ShowHelp(context); };
    sv.dimensions = [this](double maxX, double maxY) {
        OverDrawing over(*this);
        showDimensions(maxX, maxY);
    };
    return sv;
}
// Returns the template as the drawing needs it: no lines while the template is hidden, otherwise
// the text in CP1252 with decimal commas turned into points, so "10,5" becomes "10.5". The
// editor's own text stays as it is.
std::vector<std::string> TRumaScriptForm::TemplateLines() const
{
    std::vector<std::string> lines;
    if (!TemplateVisibleItem->isChecked())
        return lines;
    for (QTextBlock b = MusterEdit->document()->begin(); b.isValid(); b = b.next()) {
        std::string l = ToCp1252Lossy(b.text());
        // This goes over the whole line, so commas outside numbers change too.
        for (char& c : l)
            if (c == ',')
                c = '.';
        lines.push_back(std::move(l));
    }
    // A text document has at least one block, so an empty template editor yields one empty line
    // here. Dropping it gives an empty list; of several empty lines at the end, one goes.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Bundles a program with the template, the title and the names as they stand in the form at this
// moment. The zoom is not set here; DirectDrawing adds it.
DrawingRequest TRumaScriptForm::Request(std::vector<std::string> program, bool step) const
{
    DrawingRequest r;
    r.program = std::move(program);
    r.templ = TemplateLines();
    r.title = DateiNameLbl->text();
    r.step = step;
    r.user = User();
    r.author = Author();
    r.group = Group();
    return r;
}

// The preparation comes first in the test, so it runs even when there is no drawing window. If it
// fails, neither the drawing nor the editor's read-only state is touched.
void TRumaScriptForm::ShowDrawing(bool step)
{
    std::vector<std::string> prepared;
    if (!PrepareEditorProgram(prepared) || !m_drawing)
        return;
    m_drawing->ShowDrawing(Request(std::move(prepared), step));
    ProgEdit->setReadOnly(false);  // drawing mode, if it was on, has ended
    ProgEdit->setFocus();
}

// Procedures are looked for in the raw editor text, before any preparation. An empty editor is
// allowed and starts drawing mode with an empty program.
void TRumaScriptForm::DrawingMode()
{
    if (HasProcedureLines(EditorLines())) {
        ShowError(Text(TextId::NoProceduresInDrawing));
        return;
    }
    std::vector<std::string> prepared;
    // The emptiness test comes first so that an empty program skips the preparation instead of
    // being turned away by it.
    if (!EditorLines().empty() && !PrepareEditorProgram(prepared))
        return;
    if (!m_drawing)
        return;
    // This must come before EnterDrawingMode: if the drawing window refuses, its Closed signal
    // makes the editor writable again. Locking the editor after the call would undo that and leave
    // it read-only.
    ProgEdit->setReadOnly(true);  // the drawing window owns the program now
    m_drawing->EnterDrawingMode(Request(std::move(prepared), false));
}

// Passes the same tests as DrawingMode, but leaves the editor writable, and its request carries a
// zoom step taken from the settings.
void TRumaScriptForm::DirectDrawing()
{
    if (HasProcedureLines(EditorLines())) {
        ShowError(Text(TextId::NoProceduresInDrawing));
        return;
    }
    std::vector<std::string> prepared;
    if (!EditorLines().empty() && !PrepareEditorProgram(prepared))
        return;
    if (!m_drawing)
        return;
    DrawingRequest r = Request(std::move(prepared), false);
    r.zoom = DirectZoomFromFactor(Settings().ZoomFactor);
    m_drawing->DirectDrawing(r);
    ProgEdit->setReadOnly(false);  // drawing mode, if it was on, has ended
}

// The drawing window does the conversion, so without one the editor keeps its text. The input is
// the prepared program, and its absolute form replaces the whole editor text.
void TRumaScriptForm::AbsoluteCommands()
{
    std::vector<std::string> prepared;
    if (!PrepareEditorProgram(prepared) || !m_drawing)
        return;
    SetEditorLines(m_drawing->ToAbsolute(prepared), true);
}

// The drawing window measures the prepared program; the largest X and Y of the extents are shown,
// the same display its own dimensions service uses.
void TRumaScriptForm::WorkpieceSize()
{
    std::vector<std::string> prepared;
    if (!PrepareEditorProgram(prepared) || !m_drawing)
        return;
    script::Extents e = m_drawing->Measure(prepared);
    showDimensions(e.MaxX, e.MaxY);
}

// No factor from the question means cancelled, and the program stays as it is.
void TRumaScriptForm::Stretch()
{
    if (std::optional<double> factor = askStretchFactor())
        StretchBy(*factor, true);
}

// Works on a copy of the lines, so a refused stretch leaves the editor untouched. False means that
// a line could not take the factor; true also covers a stretch that changed nothing. Callers pass
// recordUndo as false when the factor came from the drawing window.
bool TRumaScriptForm::StretchBy(double factor, bool recordUndo)
{
    std::vector<std::string> lines = EditorLines();
    const drawing::TransformResult r = drawing::StretchProgram(lines, factor);
    if (r.badLine >= 0) {
        // badLine counts from 0 and is negative when all went well; the user sees lines counted
        // from 1, so 4 is shown as 5.
        showMessage(Text(TextId::NumbersTooLarge).arg(r.badLine + 1), common::MsgError, common::BtnOk);
        return false;
    }
    if (r.changed) {
        SetEditorLines(lines, true);
        if (m_drawing)
            m_drawing->ReloadProgram(lines);
    }
    // After the reload, which starts the drawing's history afresh.
    if (recordUndo && m_drawing)
        m_drawing->RecordStretch(factor);
    return true;
}

// Moves a copy of the program and takes it over when no line is refused, either for its numbers or
// for leaving the machine's width and height. A refusal shows its line and changes nothing in the
// editor or the drawing.
void TRumaScriptForm::Move()
{
    const std::optional<std::pair<int, int>> offset = askMoveOffsets();
    if (!offset)
        return;
    std::vector<std::string> lines = EditorLines();
    const drawing::MoveResult r =
        drawing::MoveProgram(lines, offset->first, offset->second, Settings().MachineWidth, Settings().MachineHeight);
    if (r.badLine >= 0)
        showMessage(Text(TextId::NumbersTooLarge).arg(r.badLine + 1), common::MsgError, common::BtnOk);
    else if (r.outsideLine >= 0)
        showMessage(Text(TextId::MoveOutsideArea).arg(r.outsideLine + 1), common::MsgError, common::BtnOk);
    else if (r.changed) {
        SetEditorLines(lines, true);
        if (m_drawing)
            m_drawing->ReloadProgram(lines);
    }
}

// Loads a sample into the template editor, replacing what was there, and makes it visible. The
// name comes without folder or extension, as SampleNames lists it. False means the file could not
// be opened, and the old template then stays.
bool TRumaScriptForm::OpenSample(const QString& name)
{
    const QString path = m_options.programFolder + QStringLiteral("samples/") + name + QStringLiteral(".ksr");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        showMessage(Text(TextId::ProgramUnreadable).arg(path, f.errorString()), common::MsgError, common::BtnOk);
        return false;
    }
    const QByteArray bytes = f.read(script::kMaxProgramBytes);
    std::vector<std::string> lines = script::SampleLines(std::string_view(bytes.constData(), bytes.size()));
    lines.push_back(SampleResetLine());
    const std::string lang = script::ProgramLanguage(lines);
    // A sample already in the set language skips the translation. A failed translation brings a
    // warning but does not stop the loading: the lines are still shown.
    if (lang != Settings().Language) {
        script::TranslateResult t =
            script::TranslateProgram(lines, lang, Settings().Language, m_options.programFolder.toStdString());
        if (!t.ok)
            showMessage(VocabularyMissingMessage(t.missingFile, t.vocabulary), common::MsgWarning, common::BtnOk);
    }
    // Line breaks go between the lines and not after the last one, so the editor gets no extra
    // empty block for TemplateLines to read back.
    QString text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? QStringLiteral("\n") : QString()) + FromCp1252(lines[i]);
    MusterEdit->setPlainText(text);
    TemplateVisibleItem->setEnabled(true);
    TemplateVisibleItem->setChecked(true);
    if (m_drawing)
        m_drawing->SetTemplateVisible(true);
    return true;
}

}  // namespace ruma::mainwindow
