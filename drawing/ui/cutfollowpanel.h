// The cut screen's own controls over the drawing area while a cut runs:
// how much of the path is cut, the time still to go, the pause and stop
// buttons, and at the end whether the cut was completed or stopped, and
// where, with the way to go on from there. It shows what the cut's follow
// model says and hands the operator's buttons on; it decides nothing.
#pragma once
#include "machine/cutfollow.h"

#include <QFrame>

class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;

namespace ruma::script {
class ViewTransform;
}

namespace ruma::drawing {

class TCutFollowPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCutFollowPanel(QWidget* parent = nullptr);

    QProgressBar* FortschrittBar;
    QLabel* RestzeitLbl;
    QLabel* ElementLbl;
    QPushButton* PauseBtn;
    QPushButton* StopBtn;
    QLabel* EndeLbl;
    QPushButton* FortsetzenBtn;
    QPushButton* SchliessenBtn;

    // A new cut: running, not held; canHold: the machine can hold the
    // wire (the pause button), and the stop is here.
    void Start(bool canHold = true);
    // The model as it stands; held: the pause button shows "continue".
    void ShowRunning(const machine::CutFollow& f, bool held);
    // The end: completed, or stopped and where; resume offered when the
    // machine can go on from there. byRecord: the source told only the
    // element (the place is named by it, not by an estimate).
    void ShowEnd(const machine::CutFollow& f, bool canResume, bool byRecord = false);
    // The end's sentence (also what a test reads).
    static QString EndText(const machine::CutFollow& f, bool byRecord = false);

signals:
    void pauseToggled(bool hold);
    void stopRequested();
    void resumeRequested();
    void closeRequested();

private:
    void FitHeight();
    bool m_held = false;
};

// The already cut part of the path in the cut colour: whole elements from
// first up to (not including) last, into the cut screen's image.
void PaintCutElements(QPainter& p, const script::ViewTransform& view, const machine::CutFollow& f, int first, int last);
// The part of the element being cut up to the wire, and the wire's marker;
// returns the pixel rectangle it painted (what to repaint when it moves).
QRect PaintWire(QPainter& p, const script::ViewTransform& view, const machine::CutFollow& f);
// The rectangle PaintWire would paint, without painting.
QRect WireRect(const script::ViewTransform& view, const machine::CutFollow& f);

}  // namespace ruma::drawing
