// The main window: the script editor with its tool bar, command list,
// message panel and status bar, and the commands that work on the program.
// The program's file rules are ProgramDocument's; the member functions are
// defined by concern in rumascriptform.cpp (start-up, editor),
// mainwindowlayout.cpp, mainwindowdialogs.cpp, mainwindowfiles.cpp,
// drawingbridge.cpp and mainwindowmachine.cpp.
#pragma once
#include "mainwindow/cutstart.h"
#include "mainwindow/programdocument.h"
#include "startwizard/kerfcalibration.h"
#include "drawing/windowlink.h"
#include "production/printsheet.h"
#include "script/parser.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;

namespace ruma::environment {
class ProgramEnvironment;
}

namespace ruma::mainwindow {

// The drawing window's side of the link lives with the drawing window.
using drawing::ControllerAccess;
using drawing::DrawingRequest;
using drawing::DrawingWindowAccess;
using drawing::DrawingWindowServices;
using drawing::NoController;
using drawing::StandInDrawingWindow;

class ImportPreview;
class THelpWindow;
class ProductionCommands;
class RecentFilesMenu;
class InterfaceLanguageMenu;

struct MainWindowOptions {
    QString programFolder;   // ends with "/"
    QString commandLineArg;  // "-cad", "-script", a program file, or empty
    // The application's; without one the window makes its own for programFolder.
    environment::ProgramEnvironment* environment = nullptr;
};

class TRumaScriptForm : public QMainWindow {
    Q_OBJECT
public:
    TRumaScriptForm(MainWindowOptions options, DrawingWindowAccess* drawing, ControllerAccess* controller,
                    QWidget* parent = nullptr);
    ~TRumaScriptForm() override;
    // The window dialogs stand over: the one the user is looking at, which
    // is the drawing window while it is shown, unless the main window was
    // clicked last; always the drawing window for what it asked for.
    QWidget* DialogOwner();

    // The show sequence: settings, command list, vocabulary, login, the
    // program of the command line. False when the login was aborted: the
    // program then ends.
    bool StartUp();

    // Dialogs and questions go through these, so tests can answer them.
    std::function<int(const QString& text, std::uint8_t kind, std::uint16_t buttons)> showMessage;
    std::function<bool(bool atStart, QString& user, QString& group)> askLogin;
    enum class FileDialog { Open, SaveAs, Append, Import, ImportDrawing, CommandList, SaveGcode };
    std::function<QString(FileDialog kind, const QString& startFolder, const QString& filter, const QString& preset)>
        chooseFile;
    std::function<QString(const QString& samplesFolder)> chooseSample;
    // The text to find (Ctrl+F); empty: cancelled.
    std::function<QString(const QString& preset)> askFindText;
    // The start dialog before a cut on the controller (cutstart.h); true on Start.
    std::function<bool(const std::vector<std::string>& absoluteProgram)> askCutStart;
    // The print dialog (production/printdlg.h) with the listing.
    std::function<void(const production::PrintDocument& doc)> showPrintDialog;
    // The stretch and move dialogs (drawing/dialogs/); nothing when cancelled.
    std::function<std::optional<double>()> askStretchFactor;
    std::function<std::optional<std::pair<int, int>>()> askMoveOffsets;
    // The workpiece dimensions dialog for a drawing reaching maxX, maxY mm.
    std::function<void(double maxX, double maxY)> showDimensions;
    // The import dialog (importdlg.h) on a chosen drawing: what is to be
    // done with its program; nothing when cancelled.
    std::function<std::optional<ProgramDocument::ImportMode>(ImportPreview& preview)> askImport;
    // The widths measured after the calibration cut of the kerf
    // (startwizard/kerfcalibrationdlg.h); nothing when cancelled.
    std::function<std::optional<std::vector<startwizard::KerfPoint>>(
        const std::vector<startwizard::CalibrationSlot>& plan, const QString& material)>
        askKerfWidths;

    // The editor's program as Windows-1252 lines, and back.
    std::vector<std::string> EditorLines() const;
    void SetEditorLines(const std::vector<std::string>& lines, bool keepUndo = false);

    // Editor commands.
    bool Check();
    void ConvertForm(bool toShort);
    // The editor's program as the drawing window and the cut take it
    // (script::PrepareProgram); the editor is left in the short form, each
    // line ending in one blank. False on a check error, which is marked in
    // the editor, on an expansion error and for an empty editor.
    bool PrepareEditorProgram(std::vector<std::string>& prepared);
    void ShowDrawing(bool step);
    void DrawingMode();
    void DirectDrawing();
    void AbsoluteCommands();
    void InsertFromCommandList(int line);
    int ReplaceText(const QString& search, const QString& replacement, bool matchCase, bool wholeWord);
    void WorkpieceSize();
    void Stretch();
    // Stretches the editor's program by factor; with recordUndo the drawing
    // window's history learns of it (its own undo by the inverse factor
    // passes false). False when a number would overflow (nothing changed).
    bool StretchBy(double factor, bool recordUndo);
    void Move();
    bool OpenSample(const QString& name);
    void NewProgram();
    bool OpenFile(const QString& path);
    bool OpenViaDialog();
    bool SaveAs();
    bool Save();
    void AppendFile();
    void ImportLintraFile();
    // A DXF or SVG drawing through the import dialog; true when the editor
    // took its program.
    bool ImportDrawing();
    bool AskUser(bool atStart);
    void UpdateButtons();
    void UpdateMachineButtons();
    void StartCut();
    // On a G-code controller (gcodecommands.cpp).
    void StartGcodeCut();
    void SaveAsGcode();
    std::optional<std::vector<std::string>> GcodeCutLines();
    // Asks (with "Nein" as default) whether to cut a path that leaves the
    // working area; true: cut.
    bool ConfirmWorkArea(const std::vector<std::string>& program);
    void GoHome();
    // "Schnittfuge messen" (kerfcalibrationcommand.cpp): the calibration
    // slots cut at their speeds, the measured widths into the material list.
    void CalibrateKerf();
    void Print();
    // The drawing window's print: the drawing of its program.
    void PrintDrawing(const std::vector<std::string>& program);
    // The checks before printing (enough lines, a file name) and the
    // document's title block; nothing when printing is not to go on.
    std::optional<production::PrintDocument> PrintHeader(size_t lines, production::PrintMode mode);
    void ShowHelp(int context);
    bool LoadCommandList(const QString& file);
    // Finds text after the cursor, from the top again at the end; false and
    // a message when it is nowhere.
    bool Find(const QString& text);
    bool FindNext();
    // The last files opened or saved, newest first (the user's settings).
    QStringList RecentFiles() const;
    bool OpenRecent(const QString& path);

    QString CurrentFileName() const { return m_document.FileName(); }
    QString User() const { return m_document.User(); }
    QString Group() const { return m_document.Group(); }
    QString Author() const { return m_document.Author(); }
    bool MessageFlag() const { return m_messageFlag; }
    bool IsProductionWorkstation() const { return m_productionWorkstation; }
    QString ProgramFolder() const { return m_options.programFolder; }
    environment::ProgramEnvironment& Environment() { return *m_options.environment; }
    ProductionCommands& Production() { return *m_production; }
    // What the last start dialog chose (the operator's name for the list).
    CutStartMemory& CutStartChoices() { return m_cutStart; }

    // Controls, named as on the workstations' screens and in the help.
    QPlainTextEdit* ProgEdit;
    QPlainTextEdit* MusterEdit;
    QLineEdit* TempEd;
    QPlainTextEdit* BefehlsMemo;
    QSplitter* EditorSplit;  // editor | command list
    QToolBar* ToolBar;
    QPushButton* PruefBtn;
    QLabel* Meldungen;
    QLabel* Label3;
    QWidget* Panel8;
    QPushButton* SpeedButton2;
    QWidget* ProduktionsPnl;
    QPushButton* ProduktionBtn;
    QPushButton* Direktbtn;
    QPushButton* StepBtn;
    QPushButton* ShowGrafBtn;
    QWidget* CadPnl;
    QPushButton* ZeichnenBtn;
    QPushButton* Panel4;
    QToolButton *NewBtn, *OpenBtn, *SaveBtn, *CopyBtn, *CutBtn, *PasteBtn, *HomeBtn, *CutterBtn, *SendBtn, *HelpBtn,
        *ExitBtn;
    QLabel *Statusbar1, *GruppeLbl, *Gruppe, *BenutzerLbl, *Benutzer, *DateiNameCaption, *DateiNameLbl, *StatusBar3;
    QAction *ProduktionItem, *NewItem, *OpenItem, *SaveItem, *Speichern1, *AppendItem, *ImportDrawingItem, *ImportItem,
        *PrintItem, *SendItem, *ExitItem;
    QAction *UndoItem, *RedoItem;
    QAction *CopyItem, *CutItem, *PasteItem, *LongItem, *ShortItem, *AbsoluteItem, *MoveItem, *StretchItem,
        *ReplaceItem, *SizeItem;
    QAction *StartItem, *HomeItem, *N16, *KerfCalibrationItem;
    QAction* GcodeSaveItem = nullptr;  // "Als G-Code speichern…"
    QAction *SampleItem, *TemplateVisibleItem, *PictureItem, *UserDataItem;
    InterfaceLanguageMenu* LanguageMenu() const { return m_languageMenu; }
    QAction *AboutItem, *HelpItems[5];
    QAction *FindItem, *FindNextItem, *CheckItem, *ContextHelpItem;
    QMenu *FileMenu, *EditMenu, *MachineMenu, *TemplateMenu, *HelpMenu, *RecentMenu;

protected:
    friend class ProductionCommands;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The dialogs behind the function members above.
    void InstallDialogs();
    void BuildLayout();
    void BuildMenus();
    void FitToolBar();
    void ApplyTexts();
    void SetMessage(const QString& text, const QColor& colour);
    // A text in red that stays until the next change of the editor.
    void ShowError(const QString& text);
    void ClearMessage();
    void ApplyNormalisedLines(const std::vector<std::string>& lines);
    void ReplaceWholeText(const QString& text);
    void FilterInput();
    // The program title, the status bar's name and the window title.
    void ShowTitle();
    void RebuildRecentMenu();
    void ApplyMnemonicsAndShortcutHints();
    void ShowReplaceDialog();
    // After a save: the editor holds what was written, the picture beside it.
    bool TakeSaved(ProgramDocument::Saved saved);
    BackgroundPicture Picture() const;
    QString UntitledName() const { return m_document.UntitledName(); }
    void ShowDocumentMessage(const DocumentMessage& message);
    int Ask(const QString& text, std::uint8_t kind, std::uint16_t buttons);
    DrawingRequest Request(std::vector<std::string> program, bool step) const;
    std::vector<std::string> TemplateLines() const;
    bool EditorModified() const { return m_document.Modified(); }
    // Before a program replaces the editor's: asks to save a modified one;
    // false when the editor's program is to stay.
    bool MayReplaceProgram();
    // The drawing window's signals and what it borrows from this window.
    void ConnectDrawingWindow();
    DrawingWindowServices DrawingServices();
    // A dialog the drawing window asks the main window for is owned by the
    // drawing window for that time; owned by the main window it would open
    // over a window the user does not look at.
    struct OverDrawing {
        explicit OverDrawing(TRumaScriptForm& f) : form(f), before(f.m_dialogOwner)
        {
            if (QWidget* w = f.m_drawing ? f.m_drawing->Widget() : nullptr)
                f.m_dialogOwner = w;
        }
        ~OverDrawing() { form.m_dialogOwner = before; }
        OverDrawing(const OverDrawing&) = delete;
        OverDrawing& operator=(const OverDrawing&) = delete;
        TRumaScriptForm& form;
        QWidget* before;
    };
    QWidget* m_dialogOwner = nullptr;

    MainWindowOptions m_options;
    std::unique_ptr<environment::ProgramEnvironment> m_ownEnvironment;
    DrawingWindowAccess* m_drawing;
    ControllerAccess* m_controller;
    CutStartMemory m_cutStart;  // the last start dialog's choices
    script::NameWords m_words;
    ProgramDocument m_document;
    QString m_lastSearch;
    bool m_messageFlag = false;
    bool m_settingText = false;  // the program itself changes the editor
    bool m_filterPending = false;
    bool m_productionWorkstation = false;
    bool m_firstShow = true;
    int m_listWidth = 0;         // the command list as the user dragged it
    int m_toolBarWideWidth = 0;  // the tool bar with captions
    QPointer<THelpWindow> m_help;
    std::unique_ptr<ProductionCommands> m_production;
    std::unique_ptr<RecentFilesMenu> m_recentMenu;
    InterfaceLanguageMenu* m_languageMenu = nullptr;  // owned by the Extras menu
};

// A file filter of the "Name|*.ext|Name|*.ext" kind in Qt's form.
QString QtFileFilter(const QString& pipeFilter);

}  // namespace ruma::mainwindow
