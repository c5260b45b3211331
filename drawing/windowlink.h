// What the main window and the drawing window ask of each other, and of the
// serial controller: the drawing window as the main window sees it, the
// services the main window lends it. Each has a stand-in for tests.
#pragma once
#include "script/interpreter.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ruma::machine {
class CutFollow;
}

namespace ruma::drawing {

class ControllerAccess;

// What the drawing window's machine, file and help commands ask of the main
// window (its own commands of the same names) and of the controller.
struct DrawingWindowServices {
    // The start dialog for the absolute program; true on Start, with the
    // settings' CutSpeed set.
    std::function<bool(const std::vector<std::string>& absolute)> askCutStart;
    ControllerAccess* controller = nullptr;
    // A cut the drawing window started ran to its end.
    std::function<void()> cutCompleted;
    // New (true when the program was emptied), open and append (true when
    // the editor took a program), save, save as.
    std::function<bool()> newProgram, openProgram, appendProgram;
    // The import of a DXF or SVG drawing (true when the editor took its program).
    std::function<bool()> importProgram;
    std::function<void()> save, saveAs;
    // The editor's program prepared for the drawing (empty when it fails
    // the check).
    std::function<std::vector<std::string>()> editorProgram;
    std::function<void()> send, about;
    // Prints the drawing of a prepared program.
    std::function<void(const std::vector<std::string>& program)> print;
    std::function<void(int context)> help;
    std::function<void(double maxX, double maxY)> dimensions;
};

// How the drawing window is to show a prepared program.
struct DrawingRequest {
    std::vector<std::string> program;  // prepared: checked, loops expanded
    std::vector<std::string> templ;    // template program drawn behind it; empty: none
    QString title;                     // program title
    bool step = false;                 // wait for single steps instead of running all
    int zoom = 1;
    QString user, author, group;
};

// The drawing window as the main window sees it. Its changes come back as
// signals, in place of the window messages of the former program.
class DrawingWindowAccess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Show drawing / step.
    virtual void ShowDrawing(const DrawingRequest& request) = 0;
    // Drawing mode on the prepared program.
    virtual void EnterDrawingMode(const DrawingRequest& request) = 0;
    // Direct drawing: the edit panel, delete button and command line shown.
    virtual void DirectDrawing(const DrawingRequest& request) = 0;
    // The prepared program in absolute commands ("zumpunkt", "bogen"). Both
    // conversions run on a model of their own, so the drawing on the screen
    // and its undo history stay as they are; no window is needed.
    std::vector<std::string> ToAbsolute(const std::vector<std::string>& program);
    // Runs the prepared program silently and measures it.
    script::Extents Measure(const std::vector<std::string>& program);
    virtual void SetTemplateVisible(bool visible) = 0;
    virtual void ForgetBackgroundPicture() = 0;
    virtual QString BackgroundPicture() const = 0;
    // An opened program's picture line named an existing file.
    virtual void SetBackgroundPicture(const QString& /*path*/) {}
    // The picture's offset in whole mm (X right, Y down), saved with it.
    virtual std::pair<std::int32_t, std::int32_t> BackgroundPictureOffset() const { return {0, 0}; }
    virtual void SetBackgroundPictureOffset(std::int32_t /*x*/, std::int32_t /*y*/) {}
    // Saving keeps the picture as a bitmap where the picture line points;
    // false when it could not be written.
    virtual bool SaveBackgroundPicture(const QString& /*path*/) { return true; }
    // The editor's picture command: the drawing window's picture dialog.
    virtual void PictureDialog() {}
    // The template as the editor now holds it (empty: none).
    virtual void SetTemplate(const std::vector<std::string>& /*lines*/) {}
    virtual void ClearUndo() = 0;
    // The editor's program was stretched by factor: one undo record, undone
    // by stretching with the inverse factor.
    virtual void RecordStretch(double /*factor*/) {}
    // The editor's program changed by a stretch or move: a drawing on the
    // screen shows it again (its history ends there).
    virtual void ReloadProgram(const std::vector<std::string>& /*editorLines*/) {}
    // The drawing window's cut run on the absolute program (request.program),
    // painted as the machine moves; true when it ran to its end.
    virtual bool CutProgram(const DrawingRequest& /*request*/) { return false; }
    // The drawing window's home run at the cutting speed.
    virtual void GoHome() {}
    // The main window shows: the machine is taken to stand at home.
    virtual void MachineAtHome() {}
    virtual void SetServices(const DrawingWindowServices& /*services*/) {}
    // The window itself, to stand dialogs over; null without one.
    virtual QWidget* Widget() { return nullptr; }
    // The window while it is shown and not minimised, without making it.
    virtual QWidget* ShownWidget() { return nullptr; }

signals:
    void ProgramChanged(std::vector<std::string> lines);  // the editor takes the drawing's program
    void StretchRequested(double factor);                 // 0: ask with the dialog; else the undo's factor
    void MoveRequested();
    void UserDataRequested();
    void Closed();                                   // hidden, or drawing mode refused: the editor is writable again
    void TemplateOpenRequested();                    // the drawing window's template open command
    void TemplateVisibilityRequested(bool visible);  // its visible toggle
};

// Until the drawing window exists: records what it was asked and shows
// nothing (absolute commands and measuring work as for the real window).
class StandInDrawingWindow : public DrawingWindowAccess {
    Q_OBJECT
public:
    using DrawingWindowAccess::DrawingWindowAccess;
    void ShowDrawing(const DrawingRequest& r) override
    {
        last = r;
        ++shown;
    }
    void EnterDrawingMode(const DrawingRequest& r) override
    {
        last = r;
        ++drawingMode;
    }
    void DirectDrawing(const DrawingRequest& r) override
    {
        last = r;
        ++direct;
    }
    void SetTemplateVisible(bool visible) override { templateVisible = visible; }
    void ForgetBackgroundPicture() override { picture.clear(); }
    QString BackgroundPicture() const override { return picture; }
    void ClearUndo() override {}
    void RecordStretch(double factor) override { stretches.push_back(factor); }
    bool CutProgram(const DrawingRequest& r) override
    {
        last = r;
        ++cuts;
        return cutCompletes;
    }
    void GoHome() override { ++homeRuns; }

    DrawingRequest last;
    std::vector<double> stretches;
    int shown = 0, drawingMode = 0, direct = 0, cuts = 0, homeRuns = 0;
    bool cutCompletes = false;
    bool templateVisible = false;
    QString picture;
};

// The serial controller of the RumaCUT machine.
class ControllerAccess {
public:
    virtual ~ControllerAccess() = default;
    virtual bool MachineBusy() = 0;
    virtual bool ControllerPresent() = 0;
    // The tester form slides in from the left or back out.
    virtual void ToggleTester() = 0;
    // The tester form made and shown out of sight, as the controller
    // workstation starts.
    virtual void PrepareTester() {}
    // Drives the machine to its zero point; false when it did not answer.
    virtual bool Home() = 0;
    // Sends the program (absolute commands) and follows the cut; true when
    // it ran to its end.
    virtual bool Cut(const std::vector<std::string>& program) = 0;
    // Told the cut's progress along its path while Cut runs (the drawing
    // window's cut screen); unset: nobody.
    std::function<void(const machine::CutFollow&)> followCut;
};

// No controller on this workstation.
class NoController : public ControllerAccess {
public:
    bool MachineBusy() override { return false; }
    bool ControllerPresent() override { return false; }
    void ToggleTester() override {}
    bool Home() override { return false; }
    bool Cut(const std::vector<std::string>&) override { return false; }
};

}  // namespace ruma::drawing
