/*
 * Runs a cut or a home run on a G-code controller for the drawing window. The program is prepared
 * first, and a program error ends the cut before the controller is called. While the cut runs, a
 * callback turns the status reports into line pieces on the canvas image and new values in the
 * displays. Errors of both runs reach the user through one helper.
 */
#include "grafikwingcode.h"

#include "common/messagedlg.h"
#include "drawing/coordinatepanel.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/grafikwin.h"
#include "drawing/ui/mathline.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"
#include "machine/ui/grblcutdlg.h"

#include <QPainter>

namespace ruma::drawing {

namespace {

// The wire's way, as the blue of the step-driven cut.
const QColor kWirePen(0, 0, 255);

void ShowError(TGrafikWin& w, const QString& text)
{
    if (w.showMessage)
        w.showMessage(text, common::MsgWarning);
    else
        common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, &w);
}

}  // namespace

bool CutOnGcodeFromDrawing(TGrafikWin& w, const std::vector<std::string>& absolute)
{
    // The first position has no start point for a line, so it only fills the displays.
    bool havePrevious = false;
    script::PointF previous{0, 0};
    auto follow = [&](const machine::GrblStream& stream) {
        const machine::GrblStatus& s = stream.Status();
        if (!stream.HaveStatus() || !s.havePos)
            return;
        const script::PointF at{s.pos[0], s.pos[1]};
        // A wire that stands still reports the same point again; nothing is drawn for it.
        if (havePrevious && at != previous) {
            QPainter p(&w.PaintBox1->Image());
            p.setPen(QPen(kWirePen, 2));
            const script::PointI a = w.View().ModelToPixel(previous), b = w.View().ModelToPixel(at);
            p.drawLine(a.X, a.Y, b.X, b.Y);
            w.PaintBox1->update();
        }
        previous = at;
        havePrevious = true;
        w.XAnz->setText(QString::fromStdString(PanelNumber(at.X)));
        w.YAnz->setText(QString::fromStdString(PanelNumber(at.Y)));
        // The speed display shows the feed the controller reports.
        if (s.feed >= 0)
            w.TempoAnz->setText(QString::fromStdString(PanelNumber(s.feed / 60.0)));
    };
    // A shown program is the editor's, loops expanded but not absolute; the
    // controller gets it absolute, with its pauses.
    const machine::CutProgram cp = machine::PrepareCutProgram(absolute, script::Vocabulary(), {}, true);
    if (cp.error) {
        QString text = common::Text(cp.error.message);
        text.replace(QStringLiteral("%1"), QString::number(cp.error.line + 1));
        ShowError(w, text);
        return false;
    }
    const std::optional<machine::GrblEnd> end = machine::CutOnGcodeController(
        machine::LinesForCut(cp.lines, machine::Settings()), machine::Settings(), &w,
        [&w](const QString& text) { ShowError(w, text); }, follow);
    // An empty result compares unequal too, so a cut that gave no end also returns false.
    return end == machine::GrblEnd::Completed;
}

void HomeOnGcodeFromDrawing(TGrafikWin& w)
{
    machine::HomeOnGcodeController(machine::Settings(), &w, [&w](const QString& text) { ShowError(w, text); });
}

}  // namespace ruma::drawing
