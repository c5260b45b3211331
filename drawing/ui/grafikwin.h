// The drawing window: shows a program as a drawing in one of three modes
// (view, direct, drawing) and, in drawing mode, lets the user edit it with
// the mouse tools. A thin window over DrawingModel and DrawingTools; the
// drawing area (TDrawingCanvas) renders and paints the drawing and feeds
// the tools, the rulers (TSkala) paint themselves. The window's layout and
// modes are in grafikwinlayout.cpp.
#pragma once
#include "drawing/drawingmodel.h"
#include "drawing/cutsession.h"
#include "drawing/drawingtools.h"
#include "drawing/viewcontrol.h"
#include "drawing/windowlink.h"
#include "drawing/ui/picturelayer.h"

#include <QFont>

#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace ruma::common {
class TTextfolie;
}

namespace ruma::drawing {

class TBildDlg;
class TCutDlg;
class TMathLine;
class TTextDlg;
class TDrawingCanvas;
class TCutFollowPanel;
class TSkala;

class TGrafikWin : public QMainWindow {
    Q_OBJECT
public:
    explicit TGrafikWin(QWidget* parent = nullptr);
    ~TGrafikWin() override;

    DrawingModel& Model() { return m_model; }
    DrawingTools& Tools() { return m_tools; }
    DrawingView& View() { return m_model.View(); }

    // The three ways the main window shows the window. The lines are the
    // main window's prepared program (checked, loops expanded), the template
    // its template editor's lines (empty: none).
    void ShowViewMode(const std::vector<std::string>& program, const std::vector<std::string>& templ, bool step);
    void ShowDirectMode(const std::vector<std::string>& program, const std::vector<std::string>& templ, int zoom);
    // Asks whether to convert a program that is not absolute yet; false
    // when the user declined or the program could not be converted.
    bool ShowDrawingMode(const std::vector<std::string>& program, const std::vector<std::string>& templ);
    void SetStatus(const QString& title, const QString& user, const QString& group);
    void SetTemplateShown(bool on);
    bool TemplateShown() const;

    // The main window is closing: the window may close instead of hiding.
    void AllowClose(bool allow) { m_allowClose = allow; }

    // View.
    double ViewFactor() const { return m_viewFactor; }
    void FitZoom();
    // About the middle of the drawing area; the wheel zooms about the
    // pointer.
    void ZoomIn();
    void ZoomOut();
    void ZoomAt(bool in, script::PointI pixel);
    void FitArea();     // the whole working area
    void FitDrawing();  // the drawing, as large as it goes
    void UpdateScrollBars();
    // Rulers and paint box; the cached drawing is rendered again.
    void InvalidateAll();
    // The main window stretched or moved the program: show it again, and
    // keep a stretch's factor for its undo.
    void ReloadFromEditor(const std::vector<std::string>& editorLines);
    void RecordStretch(double factor);
    // Renders the cached drawing now (the next paint would do it anyway).
    void Render();
    const QImage& DrawingImage() const;
    bool ShowArrow() const;
    bool ShowCrosshair() const;
    script::PointI CrosshairPos() const;

    void SelectTool(int tool);
    void Step();
    void TypeCommand();
    void DeleteLastLine();
    void Undo();
    void Redo();
    // The marked elements, as one undo step.
    void DeleteMarked();
    // OK buttons: the editor takes the program, the window goes.
    void Accept();

    // Dialogs and questions, replaceable by tests.
    std::function<bool()> askConvert;
    std::function<void(const QString& text, int kind)> showMessage;

    // Widgets, named as users and the help know them.
    QWidget* ZeichenBtnPnl;
    QToolButton *RedoBtn, *FitAreaBtn, *FitDrawingBtn;
    QToolButton *HelpBtn, *Schnittbtn, *UndoBtn, *verschiebenbtn, *PictureBtn, *MarkierBtn, *SendBtn, *CutterBtn,
        *HomeBtn, *Linie2bogenbtn, *BogenBtn, *ZoomOutBtn, *ZoomInBtn, *DragBtn, *DelBtn, *LineBtn;
    QPushButton* OKBtn;
    QLabel *Label7, *anz1Lbl, *anz2lbl, *anz3lbl, *anz4lbl, *Label4, *TempoLbl;
    TMathLine *XAnz, *YAnz, *Rel1xAnz, *Rel1Yanz, *Rel2Xanz, *Rel2yAnz, *TempoAnz;
    QWidget* ZeichnungsPnl;
    TSkala *SkalaX, *SkalaY;
    QScrollBar *ScrollBarX, *ScrollBarY;
    TDrawingCanvas* PaintBox1;
    QWidget* EditPanel;
    common::TTextfolie* TextFolie1;
    QLineEdit* Edit1;
    QPushButton *LoeschBtn, *StepBtn, *SpeedButton1;
    QLabel *Label11, *Label10, *Label9, *DateiNameLbl, *BenutzerLbl, *GruppenLbl;
    QMenu *Datei1, *Zeichnung1, *Maschine1, *Extras1, *Hilfe1;
    QAction *Neu1, *Oeffnen, *Speichern1, *Speichernunter1, *Anhaengen, *Importieren, *SendenanProduktionsmaschine1,
        *Drucken1, *Ende1;
    QAction* Wiederherstellen1;  // redo
    QAction *FitArea1, *FitDrawing1;
    QAction *Rckgngig1, *Strecke1, *BogenMenu, *StreckenStauchen1, *Verschieben1, *Abmessungen1, *Zoom1, *Zoom2;
    QAction* Einstieg1;  // each contour entered at its best corner
    QAction *Starten1, *ZumNullpunktfahren1;
    QAction *Vorlageffnen1, *Vorlagesichtbar1, *Richtungspfeilzeigen1, *Fadenkreuzzeigen1, *Zeichnungspunkt1,
        *Hintergrundbild1, *Fang1, *Raster1, *Benutzerdaten1;
    QAction *ber1, *HelpTopics[5];

    // ---- background picture, template opening and lettering
    // (grafikwinpicture.cpp)
    PictureLayer& Picture() { return m_picture; }
    void PictureBtnClick();
    // A program's picture line: the name, and the picture when the file exists.
    void SetPictureFile(const QString& name);
    void SetPictureShown(bool on);
    void ForgetPicture();
    void SetTemplateLines(const std::vector<std::string>& lines);
    // Saving a program keeps a picture without file (clipboard, lettering)
    // as a bitmap beside it; false when it could not be written.
    bool SavePictureAs(const QString& path);
    void StartPan(bool on);
    void NudgePicture(int mm);
    void StartCrop(bool on);
    // Turns a lettering into the drawing's program.
    void ContourFromLettering();
    QFont LetterFont;
    QString LetterText = QStringLiteral("RumaCAD2");
    QAction* KonturAusSchriftzug1 = nullptr;
    // Dialog runs, replaceable by tests (true: OK / yes).
    std::function<bool(TBildDlg&)> runPictureDialog;
    std::function<bool(TCutDlg&)> askCrop;
    std::function<bool(TTextDlg&)> runLettering;
    // --- machine, file and help commands (grafikwincommands.cpp) ---------
    // What the window asks of the main window and the controller, filled
    // by the main window; unset services offer nothing.
    DrawingWindowServices services;
    CutSession& Cutting() { return *m_cutSession; }
    bool Busy() const { return m_busy; }
    // Machine commands offered as the settings allow (each time the window
    // is shown).
    void UpdateMachineCommands();
    void CutExecute();
    void CutHomeExecute(bool quick);
    // The cut run of the prepared program on the cut screen; true when it
    // ran to its end. The window stays responsive meanwhile.
    bool RunCut(const std::vector<std::string>& absolute);
    // The "anhalten" question; replaceable by tests.
    std::function<void(const QString& text)> showPause;
    QWidget* UpDown1;
    QToolButton *UpDown1Up, *UpDown1Down;

    // --- following the cut on the cut screen (grafikwincutscreen.cpp) ----
    // Over the drawing area: bar, remaining time, pause and stop while a
    // step-driven cut runs; the end and "Fortsetzen ab Stopp" after it.
    TCutFollowPanel* CutPanel = nullptr;
    QAction* FortsetzenAbStopp1 = nullptr;
    // Cuts on from where the last cut stopped; true when it reached the end.
    bool ResumeCut();
    bool CutEndShown() const { return m_cutEndShown; }
    // A cut can go on from where the last one stopped.
    bool CanResume() const;

signals:
    void ProgramChanged();  // the editor takes the drawing program
    void WindowHidden();    // the editor is writable again
    void StretchRequested(bool dialog);
    void MoveRequested();
    void UserDataRequested();
    void TemplateToggled(bool shown);
    void TemplateOpenRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildLayout();
    void BuildMenus();
    // The keys of the drawing tools, redo and the file commands.
    void SetupKeys();
    void SetScroll(ScrollPosition at);
    void Pan(script::PointI delta, bool start);
    void ApplyTexts();
    void SetMode(DisplayMode mode, bool editHidden);
    void ShowSized();
    void LoadTemplate(const std::vector<std::string>& templ);
    void SetupMachineCommands();
    bool MachineEvent(QObject* watched, QEvent* e);
    void BeginCutScreen();
    void LockForRun(bool running);
    void EndCutScreen();
    void FollowRun();
    void PaintReported();
    void ShowSpeed();
    bool SpeedClick(int delta);
    void ShowRunEnd(const CutSession::Outcome& o);
    void SetupCutScreen();
    bool RunStepCut(const std::function<bool()>& start);
    void FollowTick();
    void ShowFollow(const machine::CutFollow& f);
    void ShowControllerFollow(const machine::CutFollow& f);
    void ShowCutEnd(bool canResume);
    bool FollowControllerCut(const std::vector<std::string>& program);
    void CloseCutEnd();
    void PaintCutEnd(QPainter& p);
    QRect PaintReportedCommands();
    void FileCommand(const std::function<bool()>& command, bool reload);
    void PrintDrawing();
    bool ControllerPresent() const;

    void WireCanvas();
    void AfterToolEvent(bool changed);
    void UpdatePanel();
    void UpdateButtons();
    void SetEditText(const std::string& cp1252);
    void SetPad(const QString& text, bool error);
    void ScheduleRender();
    int BoxHeight() const;

    // Background picture; false when the pointer event was the picture's.
    void SetupPicture();
    bool PicturePointer(QMouseEvent* e, int type);
    bool RenderPicture(QPainter& p);
    void PaintCropRect(QPainter& p);
    PictureLayer m_picture;
    QImage m_panImage;
    int m_toolBeforeCrop = 0;

    DrawingModel m_model;
    DrawingTools m_tools{m_model};
    double m_viewFactor = 1;
    ScrollPosition m_panFrom;  // where a middle-button drag began
    // The point a series of wheel steps zooms about: its pixel, its model
    // point and the scroll positions the last step left.
    struct ZoomAnchor {
        script::PointI pixel;
        script::PointF model;
        ScrollPosition scroll;
    };
    std::optional<ZoomAnchor> m_zoomAnchor;
    bool m_busy = false;
    bool m_allowClose = false;
    int m_editPanelHeight = 0;
    std::unique_ptr<CutSession> m_cutSession;
    std::unique_ptr<script::Interpreter> m_cutPaint;  // replays the run's commands in the view
    std::unique_ptr<QObject> m_operatorFilter;
    QTimer* m_homeClick = nullptr;  // a single click waits to be no double click
    bool m_following = false;       // a cut is followed on the cut screen
    // What the cut screen shows: the session's follow, or the controller's
    // (a copy of it once its cut ended).
    const machine::CutFollow* m_shownFollow = nullptr;
    machine::CutFollow m_controllerEnd;
    // The stopped cut a resumed one goes on from: its cut part stays shown.
    std::optional<machine::CutFollow> m_resumedFrom;
    // The controller's stopped cut can go on (ResumableFromRecord).
    bool m_controllerResumable = false;
    bool m_cutEndShown = false;      // the end of the last cut is shown over the drawing
    int m_cutDone = 0;               // elements painted in the cut colour so far
    QRect m_wireRect;                // where the wire's marker was painted last
    std::int64_t m_followStart = 0;  // the follow clock's start (ms since epoch of the steady clock)
};

}  // namespace ruma::drawing
