// The drawing window driven as a user would, through the main window's
// access: mouse and key events on the paint box and the buttons, and the
// program text the main window's editor receives after each step.
#include "screenshot.h"
#include "common/messagedlg.h"
#include "common/textfolie.h"
#include "common/translations.h"
#include "drawing/ui/grafikwinaccess.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "machine/settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace ruma;
using namespace ruma::drawing;
using Lines = std::vector<std::string>;

namespace {

using ruma::test::Screenshot;

}  // namespace

// The slots share one window and run in the order of their declaration, so the view, the chosen
// tool, the machine settings and the counters carry over from one to the next. A slot therefore
// enters the mode it needs first, and puts back a setting that would disturb later pixel checks.
class GrafikWinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GrafikWinAccess> access;
    // Belongs to access and is valid from initTestCase until access is reset in cleanupTestCase.
    TGrafikWin* win = nullptr;
    Lines editor;          // what the main window's editor holds
    // Runs on through the whole test; a slot compares it with a value noted earlier or sets it to
    // 0 itself.
    int received = 0;      // how often it was given the drawing's program
    int closed = 0;        // how often the editor was made writable by a hide
    QStringList messages;  // message dialogs, in order

    // The title is a full path on purpose, so that a test can see the window reduce it to the file
    // name.
    drawing::DrawingRequest Request(Lines program, bool step = false)
    {
        drawing::DrawingRequest r;
        r.program = std::move(program);
        r.step = step;
        r.title = QStringLiteral("/home/anna/kontur.rmp");
        r.user = QStringLiteral("anna");
        r.group = QStringLiteral("konstruktion");
        return r;
    }

    // Converts with the view as it is now, so a point must be computed again after zooming,
    // scrolling or a change of mode.
    QPoint Px(double x, double y) const
    {
        const script::PointI p = win->View().ModelToPixel({x, y});
        return {p.X, p.Y};
    }

    // One mouse event on the paint box, as the window system sends it.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {})
    {
        // Qt reports no button for a move, since none changed; the buttons still down are in held.
        // For a release, held must already lack the left button, as the callers below pass it.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), win->PaintBox1->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(win->PaintBox1, &e);
    }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {})
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
    }
    // Goes through the midpoint, so that a tool sees two moves with the button down before the
    // release, as in a real drag.
    void Drag(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        const QPoint mid = (from + to) / 2;
        Mouse(QEvent::MouseMove, mid, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void Undo() { QTest::mouseClick(win->UndoBtn, Qt::LeftButton); }
    // The colours are compared exactly: a pixel blended at a line's edge counts as neither blue,
    // red nor white. The tests therefore probe points in the middle of a line or well away from
    // it.
    static bool Blue(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 255; }
    static bool Red(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }
    static bool White(QRgb c) { return c == qRgb(255, 255, 255); }
    // The cached drawing's pixel under a model point, as it stands.
    QRgb ImagePixel(double x, double y) const
    {
        // Px gives the paint box's units, the picture has device pixels: at a ratio of 2 the point
        // (100, 50) is read at (200, 100).
        return win->DrawingImage().pixel(Px(x, y) * win->DrawingImage().devicePixelRatio());
    }
    // Renders first, for a check after a change of state or settings. ImagePixel is the choice
    // where the step under test should itself have brought the picture up to date.
    QRgb PixelAt(double x, double y)
    {
        win->Render();
        return ImagePixel(x, y);
    }

private slots:
    void initTestCase()
    {
        // The texts are opened before the window is created and closed after it is gone.
        QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        machine::TSettings& s = machine::Settings();
        s.MachineWidth = 270;
        s.MachineHeight = 180;
        // Px rounds to whole pixels. Snapping to whole millimetres takes that rounding back, so a
        // click at Px(50, 40) gives exactly "zumpunkt 50  40".
        s.SnapDistance = 1;
        s.GridSpacing = 10;
        s.Checkered = false;
        s.PointSize = 3;
        access = std::make_unique<GrafikWinAccess>();
        win = &access->Window();
        // Message texts are collected here, so that no dialog waits for an answer during the run.
        win->showMessage = [this](const QString& text, int) { messages << text; };
        // The signal carries the whole program, not a change to it, so the copy is replaced each
        // time.
        connect(access.get(), &drawing::DrawingWindowAccess::ProgramChanged, this, [this](Lines lines) {
            editor = std::move(lines);
            ++received;
        });
        connect(access.get(), &drawing::DrawingWindowAccess::Closed, this, [this] { ++closed; });
    }

    void cleanupTestCase()
    {
        // Destroys the window too; win must not be used after this.
        access.reset();
        common::CloseTranslations();
    }

    void drawingModeLaysOutTheWindowFromTheTexts()
    {
        access->EnterDrawingMode(Request({}));
        QVERIFY(win->isVisible());
        QCOMPARE(win->windowTitle(), QStringLiteral("kontur.rmp"));
        QCOMPARE(win->BenutzerLbl->text(), QStringLiteral("anna"));
        QCOMPARE(win->Zeichnung1->title(), common::Text(ruma::TextId::DrawingMenu));
        QVERIFY(win->Zeichnung1->menuAction()->isVisible());
        QCOMPARE(win->ZeichenBtnPnl->height(), 50);
        QCOMPARE(win->EditPanel->height(), 1);
        QVERIFY(win->LineBtn->isChecked());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolLine));
        QCOMPARE(win->LineBtn->toolTip(), common::Text(ruma::TextId::DrawLineHint));
        QVERIFY(!win->UndoBtn->isEnabled());
        // The working area fills the paint box at factor 1.
        const double fit = std::min(win->PaintBox1->width() / 270.0, win->PaintBox1->height() / 180.0);
        // The smaller ratio counts, so that the area fits both ways: a box of 810 by 600 pixels
        // gives min(3, 3.33) = 3 pixels per millimetre.
        QCOMPARE(win->View().ZoomScale, fit);
        QCOMPARE(win->View().Height, win->PaintBox1->height() - 1);  // y = 0 on the last row
        // On a high-density screen the picture has the screen's pixels, while
        // the tools keep working in the paint box's own units.
        win->Render();
        // A box of 800 by 600 at a ratio of 2 needs a picture of 1600 by 1200.
        QCOMPARE(win->DrawingImage().size(), win->PaintBox1->size() * win->PaintBox1->devicePixelRatioF());
    }

    void drawThreeLinesAndAnArcThenUndoEach()
    {
        access->EnterDrawingMode(Request({}));
        // An empty program starts at the origin, so a single click already makes a line, from (0,
        // 0) to (50, 0).
        Click(Px(50, 0));
        QCOMPARE(editor, (Lines{"zumpunkt 50  0"}));
        QCOMPARE(win->Edit1->text(), QStringLiteral("zumpunkt 50  0"));
        // The rubber band follows the pointer without a new program run.
        const int afterFirst = received;
        Mouse(QEvent::MouseButtonPress, Px(50, 40), Qt::LeftButton);
        Mouse(QEvent::MouseMove, Px(50, 30), Qt::LeftButton);
        QCOMPARE(win->Tools().Overlay().bands.size(), size_t(1));
        // The band ends at the snapped point under the pointer, compared in pixels because the
        // overlay is kept in them.
        QCOMPARE(win->Tools().Overlay().bands[0].P2, win->View().ModelToPixel({50, 30}));
        QCOMPARE(received, afterFirst);
        // The last move was at (50, 30), but the release is at (50, 40), and the line expected
        // below ends there.
        Mouse(QEvent::MouseButtonRelease, Px(50, 40), Qt::NoButton);
        Click(Px(0, 40));
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40"}));

        QTest::mouseClick(win->BogenBtn, Qt::LeftButton);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolArc));
        // An arc takes two clicks and starts where the drawing ends, here at (0, 40). The command
        // names the end first and the via point after it: "bogen 0  0  10  20".
        Click(Px(0, 0));  // the chord's end
        Mouse(QEvent::MouseMove, Px(10, 20), Qt::NoButton);
        // The edit line already shows the command that a click here would add, though the program
        // has not received it yet.
        QCOMPARE(win->Edit1->text(), QStringLiteral("bogen 0  0  10  20"));
        Click(Px(10, 20));  // the via point
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40", "bogen 0  0  10  20"}));
        QVERIFY(win->UndoBtn->isEnabled());
        // (50, 20) is the middle of the second line, (25, 0) that of the first. The latter runs
        // along the lowest row of the view, where a height off by one would lose it.
        QVERIFY2(Blue(PixelAt(50, 20)), "the drawing is blue");
        QVERIFY2(Blue(PixelAt(25, 0)), "a line along y = 0 is in view");

        // Four steps were drawn, so four undos lead back to the empty program, the latest step
        // going first; after that the button must be disabled.
        Undo();
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40"}));
        Undo();
        Undo();
        QCOMPARE(editor, (Lines{"zumpunkt 50  0"}));
        Undo();
        QCOMPARE(editor, Lines{});
        QVERIFY(!win->UndoBtn->isEnabled());
    }

    void escapeDropsAHalfDrawnArc()
    {
        access->EnterDrawingMode(Request({"zumpunkt 50  0"}));
        QTest::mouseClick(win->BogenBtn, Qt::LeftButton);
        Click(Px(50, 50));
        // Stage 2: the chord's end is set and the via point is awaited. Escape must lead back to 0
        // and leave the model's lines alone.
        QCOMPARE(win->Tools().ArcStage(), 2);
        QTest::keyClick(win, Qt::Key_Escape);
        QCOMPARE(win->Tools().ArcStage(), 0);
        QVERIFY(win->Tools().Overlay().bands.empty());
        QCOMPARE(win->Model().Lines(), (Lines{"zumpunkt 50  0"}));
    }

    void dragAJointBendALineDeleteAVertexAndUndoEach()
    {
        // A rectangle of 50 by 40 drawn from the origin. Each line names just its end point:
        // element 0 runs from (0, 0) to (50, 0), element 3 from (0, 40) back to (0, 0).
        const Lines contour{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40", "zumpunkt 0  0"};
        access->EnterDrawingMode(Request(contour));
        QCOMPARE(editor, contour);  // the absolute program goes to the editor

        QTest::mouseClick(win->DragBtn, Qt::LeftButton);
        QVERIFY(win->Tools().ShowPoints());
        // The joint ends element 1 and starts element 2. Since a line names just its end, one
        // program line changes although two lines move on the screen.
        Drag(Px(50, 40), Px(60, 50));
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 60  50", "zumpunkt 0  40", "zumpunkt 0  0"}));
        Undo();
        QCOMPARE(editor, contour);

        QTest::mouseClick(win->Linie2bogenbtn, Qt::LeftButton);
        // Grabs the upper line at its middle. It keeps its end (0, 40), and the point where it is
        // dropped becomes the via point of the arc.
        Drag(Px(25, 40), Px(25, 50));
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 50  40", "bogen 0  40  25  50", "zumpunkt 0  0"}));
        Undo();
        QCOMPARE(editor, contour);  // one undo straightens the bent line

        QTest::mouseClick(win->DelBtn, Qt::LeftButton);
        Click(Px(50, 40));  // selects the vertex
        QCOMPARE(win->Tools().DeleteSelection(), 1);
        QVERIFY(!win->Tools().Overlay().highlights.empty());
        Click(Px(50, 40));  // deletes it
        // The vertex goes together with the line that ended in it; the next line now starts at
        // (50, 0) and closes the gap.
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 0  40", "zumpunkt 0  0"}));
        Undo();
        QCOMPARE(editor, contour);
    }

    void markWithCtrlAndShift()
    {
        const Lines contour{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40", "zumpunkt 0  0"};
        access->EnterDrawingMode(Request(contour));
        // Read after entering the mode, because entering hands the program to the editor and
        // counts as well.
        const int before = received;
        QTest::mouseClick(win->MarkierBtn, Qt::LeftButton);
        // A plain click marks the element under the pointer, here element 0; the edit line puts
        // the element's number before its command.
        Click(Px(25, 0));
        QCOMPARE(win->Model().MarkList().size(), size_t(1));
        QCOMPARE(win->Edit1->text(), QStringLiteral("0:  zumpunkt 50  0"));
        QCOMPARE(win->anz1Lbl->text(), common::Text(ruma::TextId::PanelLength));
        QVERIFY2(Red(PixelAt(25, 0)), "marked elements are red");
        QVERIFY(Blue(PixelAt(0, 20)));
        Click(Px(0, 20), Qt::ShiftModifier);  // element 3: 1 and 2 between are marked too
        QCOMPARE(win->Model().MarkList().size(), size_t(4));
        Click(Px(50, 20), Qt::ControlModifier);  // unmarks element 1
        // Of the marked elements 0 to 3, the three left are 0, 2 and 3. The pixels at (50, 20) and
        // (25, 40) check elements 1 and 2 by their colour.
        QCOMPARE(win->Model().MarkList().size(), size_t(3));
        QVERIFY(!win->Model().IsMarked(1));
        QVERIFY(Blue(PixelAt(50, 20)));
        QVERIFY(Red(PixelAt(25, 40)));
        QCOMPARE(received, before);  // marking changes no program
        QCOMPARE(editor, contour);
    }

    // Keys as the window system delivers them, through the shortcuts.
    void keysForRedoTheToolsDeleteAndTheFileCommands()
    {
        const Lines contour{"zumpunkt 50  0", "zumpunkt 50  40", "zumpunkt 0  40", "zumpunkt 0  0"};
        access->EnterDrawingMode(Request(contour));
        // Shortcuts work in the active window alone, so the keys must wait until the window system
        // has activated this one.
        QVERIFY(QTest::qWaitForWindowActive(win));
        QWindow* w = win->windowHandle();
        QTest::keyClick(w, Qt::Key_A);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolArc));
        QVERIFY(win->BogenBtn->isChecked());
        QTest::keyClick(w, Qt::Key_V);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolDrag));
        QTest::keyClick(w, Qt::Key_M);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolMark));
        // Marks element 1, from (50, 0) to (50, 40). Its length of 40 appears as "040,0": three
        // digits, a decimal comma and one decimal.
        Click(Px(50, 20));
        QCOMPARE(win->Tools().Panel().state, int(PanelMarkedLine));
        QCOMPARE(win->Rel1xAnz->text(), QStringLiteral("040,0"));
        // Ctrl adds element 3 to the marked ones. Deleting 1 and 3 leaves the lines of elements 0
        // and 2.
        Click(Px(0, 20), Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 0  40"}));
        // The panel shows nothing of the deleted line.
        QCOMPARE(win->Tools().Panel().state, int(PanelNone));
        QCOMPARE(win->Rel1xAnz->text(), QStringLiteral("000,0"));
        QCOMPARE(win->anz1Lbl->text(), common::Text(ruma::TextId::LabelLength));
        QVERIFY(win->UndoBtn->isEnabled());
        QVERIFY(!win->RedoBtn->isEnabled());
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor, contour);  // both in one step
        QVERIFY(win->RedoBtn->isEnabled());
        // Redo has two shortcuts, Ctrl+Shift+Z here and Ctrl+Y below; the undo between them gives
        // the second something to redo.
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 0  40"}));
        QTest::mouseClick(win->UndoBtn, Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor, (Lines{"zumpunkt 50  0", "zumpunkt 0  40"}));
        // The one undone step has been redone, so the menu entry must be disabled again.
        QVERIFY(!win->Wiederherstellen1->isEnabled());
        QTest::keyClick(w, Qt::Key_L);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolLine));

        int saved = 0, opened = 0, printed = 0;
        QObject::connect(win->Speichern1, &QAction::triggered, this, [&] { ++saved; });
        QObject::connect(win->Oeffnen, &QAction::triggered, this, [&] { ++opened; });
        QObject::connect(win->Drucken1, &QAction::triggered, this, [&] { ++printed; });
        // The services are put aside while the keys are sent, so that the commands do no real
        // saving, opening or printing; what counts is that each action is triggered once. They
        // must be put back for the slots that follow.
        const DrawingWindowServices keep = win->services;
        win->services = {};  // nothing behind the commands
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        win->services = keep;
        QCOMPARE(saved, 1);
        QCOMPARE(opened, 1);
        QCOMPARE(printed, 1);

        // Outside drawing mode the letters pick no tool, and the panel
        // keeps nothing of the drawing mode's measures.
        Click(Px(50, 20));
        // The line tool is still chosen from the L key above, so the click draws a line and the
        // panel shows its measures. Without that, the reset checked after ShowDrawing would prove
        // nothing.
        QCOMPARE(win->Tools().Panel().state, int(PanelLine));
        access->ShowDrawing(Request(contour));
        QCOMPARE(win->Tools().Panel().state, int(PanelNone));
        QCOMPARE(win->Rel1xAnz->text(), QStringLiteral("000,0"));
        QTest::keyClick(w, Qt::Key_A);
        QCOMPARE(win->Tools().CurrentTool(), int(ToolNone));
    }

    void zoomStepsButtonsWheelAndScrollBars()
    {
        access->EnterDrawingMode(Request({"zumpunkt 50  0", "zumpunkt 60  20"}));
        const double fit = win->View().ZoomScale;
        // At factor 1 the whole working area is in view, and there is no step further out.
        QVERIFY(!win->ZoomOutBtn->isEnabled());
        QTest::mouseClick(win->ZoomInBtn, Qt::LeftButton);
        QCOMPARE(win->ViewFactor(), 1.25);
        QCOMPARE(win->View().ZoomScale, 1.25 * fit);
        // A bar with nothing to scroll has a maximum of 1, as the check after FitAreaBtn shows; a
        // larger one means a real range.
        QVERIFY(win->ScrollBarX->maximum() > 1);
        // The wheel zooms about the pointer: the model point under it stays.
        for (int i = 0; i < 3; ++i)
            win->ZoomIn();
        win->ScrollBarX->setValue(30);
        // The bar counts from the top, ScrollY from the bottom, so the view's value is maximum -
        // value: maximum - (maximum - 20) = 20.
        win->ScrollBarY->setValue(win->ScrollBarY->maximum() - 20);
        QCOMPARE(win->View().ScrollY, 20);
        // A third of the width, not the centre: a zoom about the middle of the box would move this
        // point sideways and be noticed.
        const QPoint at(win->PaintBox1->width() / 3, win->PaintBox1->height() / 2);
        const script::PointF under = win->View().PixelToModel({at.x(), at.y()});
        for (int i = 0; i < 8; ++i) {
            // An angle delta of 120 is one notch of a usual mouse wheel.
            QWheelEvent wheel(QPointF(at), win->PaintBox1->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(win->PaintBox1, &wheel);
        }
        QVERIFY(win->ViewFactor() > 3);
        // Within the whole millimetre the scroll positions move by, after
        // eight steps as after one.
        const double mm = win->View().Zoom();
        // Zoom() gives pixels per millimetre, so the allowed error is one millimetre on the
        // screen, whatever the factor is by now.
        QVERIFY(std::abs(win->View().ModelToPixelX(under.X) - at.x()) <= mm);
        QVERIFY(std::abs(win->View().ModelToPixelY(under.Y) - at.y()) <= mm);
        QCOMPARE(win->View().ScrollX, win->ScrollBarX->value());
        QCOMPARE(win->View().ScrollY, win->ScrollBarY->maximum() - win->ScrollBarY->value());

        // The middle button drags the view along; the tools see nothing of it.
        const int scrollX = win->View().ScrollX, scrollY = win->View().ScrollY;
        const Lines before = win->Model().Lines();
        // Ten millimetres right and five down, turned into whole pixels at the present zoom.
        const QPoint to = at + QPoint(int(std::lround(10 * mm)), int(std::lround(5 * mm)));
        // Mouse() always reports the left button, so the middle one needs its own events. As
        // there, b is the button that changed and held the buttons down after the event.
        auto middle = [this](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
            QMouseEvent e(type, QPointF(p), win->PaintBox1->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
            QApplication::sendEvent(win->PaintBox1, &e);
        };
        middle(QEvent::MouseButtonPress, at, Qt::MiddleButton, Qt::MiddleButton);
        middle(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
        middle(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
        // Right and down: the drawing follows the pointer.
        QCOMPARE(win->View().ScrollX, std::max(scrollX - 10, 0));
        QCOMPARE(win->View().ScrollY, std::min(scrollY + 5, win->ScrollBarY->maximum()));
        QCOMPARE(win->Model().Lines(), before);

        QTest::mouseClick(win->FitDrawingBtn, Qt::LeftButton);
        QVERIFY(win->ViewFactor() > 1);
        // Both ends of the drawn line between x = 50 and x = 60 must lie inside the box after
        // fitting.
        for (double x : {50.0, 60.0})
            QVERIFY(win->View().ModelToPixelX(x) > 0 && win->View().ModelToPixelX(x) < win->PaintBox1->width());
        QTest::mouseClick(win->FitAreaBtn, Qt::LeftButton);
        QCOMPARE(win->ViewFactor(), 1.0);
        QCOMPARE(win->View().ZoomScale, fit);
        QCOMPARE(win->ScrollBarX->maximum(), 1);
        QCOMPARE(win->View().ScrollX, 0);
        QVERIFY(!win->ZoomOutBtn->isEnabled());
        // One step in and one out must end at exactly the fitted scale, with no rounding left over
        // from the steps.
        win->ZoomIn();
        win->ZoomOut();
        QCOMPARE(win->ViewFactor(), 1.0);
        QCOMPARE(win->View().ZoomScale, fit);
    }

    void crosshairAndRulersFollowThePointerWithoutARun()
    {
        access->EnterDrawingMode(Request({"zumpunkt 50  0"}));
        win->Fadenkreuzzeigen1->trigger();
        QVERIFY(win->ShowCrosshair());
        win->Render();
        const QImage before = win->DrawingImage();
        Mouse(QEvent::MouseMove, Px(30, 30), Qt::NoButton);
        QCOMPARE(win->CrosshairPos(), win->View().ModelToPixel({30, 30}));
        // Copying a QImage shares its pixels, and painting on a shared one moves it to a new
        // buffer. The same address therefore proves that nothing was painted, and the copy keeps
        // the old buffer from being freed and used again.
        QVERIFY2(win->DrawingImage().constBits() == before.constBits(), "the cached drawing is not rendered again");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(win->PaintBox1, &leave);
        // The same "no pointer" value that the rulers take as a sign to draw no blue line.
        QCOMPARE(win->CrosshairPos(), (script::PointI{-1, -1}));
        // The action toggles, so this switches the crosshair off again before later slots read
        // pixels.
        win->Fadenkreuzzeigen1->trigger();
    }

    void directModeTypedCommands()
    {
        access->DirectDrawing(Request({"zumpunkt 10  10"}));
        QCOMPARE(win->XAnz->text(), QStringLiteral("010,0"));  // the turtle, not an old pointer
        QCOMPARE(win->anz3lbl->text(), common::Text(ruma::TextId::LabelDx));
        QCOMPARE(win->Rel1xAnz->text(), QStringLiteral("000,0"));  // nothing measured yet
        QVERIFY(!win->Zeichnung1->menuAction()->isVisible());
        QVERIFY(win->LoeschBtn->isVisible());
        QVERIFY(win->TextFolie1->isVisible());
        QVERIFY(!win->Edit1->isReadOnly());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolNone));
        win->Edit1->clear();
        // Typed with a decimal comma and capitals: the program receives the comma as a point,
        // while the spelling of the command is kept.
        QTest::keyClicks(win->Edit1, QStringLiteral("ZumPunkt 20,5 10"));
        QTest::keyClick(win->Edit1, Qt::Key_Return);
        QCOMPARE(editor, (Lines{"zumpunkt 10  10", "ZumPunkt 20.5 10"}));
        QCOMPARE(win->TextFolie1->lines().join(QString()), common::Text(ruma::TextId::LineOk));
        QCOMPARE(win->Model().EndPoint(), (script::PointF{20.5, 10}));
        // The accepted line stays selected, so that the next typing replaces it.
        QCOMPARE(win->Edit1->selectedText(), win->Edit1->text());

        win->Edit1->clear();
        QTest::keyClicks(win->Edit1, QStringLiteral("gibtsnicht 5"));
        QTest::keyClick(win->Edit1, Qt::Key_Return);
        QCOMPARE(editor.size(), size_t(2));  // a line that fails the check is not taken
        QVERIFY(win->TextFolie1->lines().join(QString()) != common::Text(ruma::TextId::LineOk));
        QCOMPARE(win->TextFolie1->palette().color(QPalette::Window), QColor(Qt::red));

        QTest::mouseClick(win->LoeschBtn, Qt::LeftButton);
        QCOMPARE(editor, (Lines{"zumpunkt 10  10"}));
        // With the last line removed, the edit line shows the one that is now last.
        QCOMPARE(win->Edit1->text(), QStringLiteral("zumpunkt 10  10"));
        win->Edit1->clear();
        // An arc from (10, 10) to (30, 30) through (30, 10), so that the screenshot shows a curve
        // too.
        QTest::keyClicks(win->Edit1, QStringLiteral("bogen 30 30 30 10"));
        QTest::keyClick(win->Edit1, Qt::Key_Return);
        Screenshot(*win, "grafikwin-direkt.png");
    }

    void stepThroughAProgram()
    {
        const int before = received;
        // Program lines are byte strings in Latin-1, where the umlaut is the single byte E4.
        access->ShowDrawing(Request({"zumpunkt 40  0", "winkel 90", "vorw\xe4rts 30", "zumpunkt 0  0"}, true));
        QVERIFY(!win->ZeichenBtnPnl->findChild<QToolButton*>()->isVisible());
        win->Render();
        QVERIFY(win->StepBtn->isVisible());
        QVERIFY2(White(PixelAt(20, 0)), "nothing of the program is drawn before the first step");
        QTest::mouseClick(win->StepBtn, Qt::LeftButton);
        QCOMPARE(win->Edit1->text(), QStringLiteral("zumpunkt 40  0"));
        // Read without rendering: the click on the step button must itself have renewed the cached
        // picture.
        QVERIFY(Blue(ImagePixel(20, 0)));
        QTest::mouseClick(win->StepBtn, Qt::LeftButton);  // the heading
        // This step only turns the turtle and draws nothing. The next one goes 30 forward at 90
        // degrees, from (40, 0) up to (40, 30).
        QCOMPARE(win->Edit1->text(), QStringLiteral("winkel 90"));
        QTest::mouseClick(win->StepBtn, Qt::LeftButton);
        QCOMPARE(win->Model().Turtle().Position, (script::PointF{40, 30}));
        QVERIFY(Blue(ImagePixel(40, 15)));
        QVERIFY(win->StepBtn->isVisible());
        Screenshot(*win, "grafikwin-schritt.png");
        QTest::mouseClick(win->StepBtn, Qt::LeftButton);
        QCOMPARE(win->Edit1->text(), QStringLiteral("zumpunkt 0  0"));
        // The run notices its end at the next fetch: that click hides the button.
        for (int i = 0; i < 2 && win->StepBtn->isVisible(); ++i)
            QTest::mouseClick(win->StepBtn, Qt::LeftButton);
        QVERIFY2(!win->StepBtn->isVisible(), "the end of the program hides the button");
        QCOMPARE(win->Model().Turtle().Position, (script::PointF{0, 0}));
        QCOMPARE(received, before);  // viewing changes nothing in the editor
        // OK in view mode leaves the editor's own text alone.
        QTest::mouseClick(win->SpeedButton1, Qt::LeftButton);
        // The button must hide the window without passing on a program; in drawing mode the OK
        // button does pass it on, as okAndClosingRules checks.
        QVERIFY(!win->isVisible());
        QCOMPARE(received, before);
    }

    void viewModeAndScreenshots()
    {
        machine::Settings().GridSpacing = 10;
        access->ShowDrawing(Request({"zumpunkt 100  0", "bogenlinks 180 40", "zumpunkt 0  0"}));
        QVERIFY(!win->Edit1->isVisible());
        QVERIFY(!win->Zeichnung1->menuAction()->isVisible());
        Screenshot(*win, "grafikwin-ansicht.png");

        // The arc is a quarter circle about (120, 60) with radius 40. Its via point lies at 45
        // degrees: 120 + 40 * 0.7071 = 148.28 and 60 - 28.28 = 31.72. The decimals must reach the
        // editor unchanged.
        const Lines contour{"zumpunkt 20  20",   "zumpunkt 120  20", "bogen 160  60  148.28  31.72",
                            "zumpunkt 160  120", "zumpunkt 80  160", "zumpunkt 20  120",
                            "zumpunkt 20  20"};
        machine::Settings().Checkered = true;
        access->EnterDrawingMode(Request(contour));
        QCOMPARE(editor, contour);
        QTest::mouseClick(win->DragBtn, Qt::LeftButton);
        // Half-way through dragging a vertex: rubber bands and the red square.
        Mouse(QEvent::MouseButtonPress, Px(160, 120), Qt::LeftButton);
        Mouse(QEvent::MouseMove, Px(175, 130), Qt::LeftButton);
        // Two bands, because the vertex joins two lines: the one from (160, 60) and the one to
        // (80, 160).
        QCOMPARE(win->Tools().Overlay().bands.size(), size_t(2));
        Screenshot(*win, "grafikwin-zeichnen.png");
        // Escape comes while the button is still down. The release after it belongs to a drag
        // already given up and must not move the vertex.
        QTest::keyClick(win, Qt::Key_Escape);
        Mouse(QEvent::MouseButtonRelease, Px(175, 130), Qt::NoButton);
        QCOMPARE(win->Model().Lines(), contour);
        machine::Settings().Checkered = false;
    }

    void wirePathShownBesideTheContourWhileCompensationIsOn()
    {
        // A lead from the origin to (20, 20), then a closed rectangle of 100 by 50.
        const Lines contour{"zumpunkt 20  20", "zumpunkt 120  20", "zumpunkt 120  70", "zumpunkt 20  70",
                            "zumpunkt 20  20"};
        access->EnterDrawingMode(Request(contour));
        machine::TSettings& s = machine::Settings();
        // Half the kerf is 2, so the wire runs at y = 18 below the part, x = 122 to its right and
        // y = 72 above it. The points probed lie off the 10 mm grid lines, so they are white when
        // nothing is drawn there.
        s.CutKerf = 4;  // the wire 2 mm outside, some pixels from the contour
        s.KerfCompensation = false;
        QVERIFY(White(PixelAt(75, 18)));
        QVERIFY(Blue(PixelAt(75, 20)));
        s.KerfCompensation = true;
        // The wire's colour is not fixed here, just that it is neither white nor blue; the other
        // two sides must then match this sample.
        const QRgb wire = PixelAt(75, 18);
        QVERIFY2(!White(wire) && !Blue(wire), qPrintable(QString::number(wire, 16)));
        QVERIFY(Blue(ImagePixel(75, 20)));  // the contour stays as drawn
        QCOMPARE(ImagePixel(122, 45), wire);
        QCOMPARE(ImagePixel(75, 72), wire);
        QVERIFY(White(ImagePixel(75, 22)));  // nothing inside: the part keeps its size
        // The editor's program is the drawn contour still.
        QCOMPARE(win->Model().Lines(), contour);
        Screenshot(*win, "grafikwin-schnittfuge.png");
        // The settings are shared with the slots that follow, so compensation and kerf are
        // switched off again.
        s.KerfCompensation = false;
        QVERIFY(White(PixelAt(75, 18)));
        s.CutKerf = 0;
    }

    void chooseEntryMovesTheLeadToTheConcaveCorner()
    {
        // An L with its notch towards the origin, its lead to an outer corner.
        const Lines program{"zumpunkt 40  10", "zumpunkt 60  10", "zumpunkt 60  60", "zumpunkt 10  60",
                            "zumpunkt 10  40", "zumpunkt 40  40", "zumpunkt 40  10", "zumpunkt 0  0"};
        // The lead goes to (40, 10) and the program returns to the origin at the end. The one
        // concave corner is (40, 40), where the entry is expected to move.
        access->EnterDrawingMode(Request(program));
        received = 0;
        win->Einstieg1->trigger();
        QCOMPARE(win->Model().Lines().size(), program.size());
        // Lines written by the command have one space between the numbers, drawn ones have two, so
        // the comparison depends on the spacing.
        QCOMPARE(QString::fromStdString(win->Model().Lines()[0]), QStringLiteral("zumpunkt 40 40"));
        QCOMPARE(QString::fromStdString(win->Model().Lines().back()), QStringLiteral("zumpunkt 0 0"));
        QVERIFY(received > 0);
        QCOMPARE(editor, win->Model().Lines());
        // Once more changes nothing; undo brings the drawn entry back.
        received = 0;
        win->Einstieg1->trigger();
        QCOMPARE(received, 0);
        // One undo is enough: the second trigger changed nothing and so must not have left a step
        // of its own.
        Undo();
        QCOMPARE(win->Model().Lines(), program);
    }

    void okAndClosingRules()
    {
        access->EnterDrawingMode(Request({"zumpunkt 50  0"}));
        // Taken after entering the mode, so that the differences below come from the OK button
        // alone.
        const int r = received, c = closed;
        QTest::mouseClick(win->OKBtn, Qt::LeftButton);
        QVERIFY(!win->isVisible());
        QCOMPARE(received, r + 1);  // OK hands the program to the editor
        QCOMPARE(closed, c + 1);    // and makes it writable
        access->EnterDrawingMode(Request({"zumpunkt 50  0"}));
        win->close();
        QVERIFY2(!win->isVisible(), "closing only hides the window");
        // The model still holds its program after closing, so the same window can be entered
        // again.
        QVERIFY(win->Model().Lines().size() == 1);
    }

    void declinedConversionLeavesTheWindowAsItWas()
    {
        // Hidden before the count is taken, so that this hide is not mistaken for the one under
        // test, and a visible window later could come just from the declined request.
        win->hide();
        const int c = closed;
        win->askConvert = [] { return false; };
        // A forward command is relative, while drawing mode works on absolute lines, so entering
        // asks before it converts.
        access->EnterDrawingMode(Request({"vorw\xe4rts 10"}));
        QVERIFY(!win->isVisible());
        QCOMPARE(closed, c + 1);  // the editor is writable again
        win->askConvert = [] { return true; };
        access->EnterDrawingMode(Request({"vorw\xe4rts 10"}));
        // Ten forward from the origin with the starting heading along x ends at (10, 0).
        QCOMPARE(editor, (Lines{"zumpunkt 10  0"}));
    }
};

QTEST_MAIN(GrafikWinTest)
#include "grafikwin_test.moc"
