/*
 * Shows the progress and the end of a cut, and paints the path on the drawing area, both from the
 * same CutFollow model. The panel goes through Start, ShowRunning for each new state, then
 * ShowEnd, which swaps the running controls for the closing sentence and its buttons. The free
 * functions below share one polyline builder: PaintCutElements draws finished elements, PaintWire
 * the current one with the marker. Apart from the held flag behind the pause button, the panel
 * keeps no run state of its own.
 */
#include "cutfollowpanel.h"

#include "common/translations.h"
#include "script/drawcommand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ruma::drawing {

using common::Text;
using machine::CutFollow;
using machine::FollowElement;

namespace {

const QColor kCutColour(220, 0, 0);  // the part already cut
const QColor kWireColour(255, 140, 0);
// The marker's cross reaches 3 pixels beyond this radius, and WireRect's margin must cover it;
// change them together.
constexpr int kMarkerRadius = 6;
constexpr int kWidth = 560;

// One decimal with a decimal comma: 12.34 becomes 12,3.
QString Millimetres(double v) { return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }

// Rounded down, so 99.9 still reads as 99 and 100 appears only once it is reached.
QString Percent(double v) { return Text(TextId::CutScreenPercent).arg(static_cast<int>(std::floor(v))); }

// The element from fraction 0 to `to` as a polyline in pixels; arcs in
// steps of at most 5 degrees.
QPolygonF Track(const script::ViewTransform& view, const FollowElement& e, double to)
{
    QPolygonF poly;
    auto add = [&](script::PointF mm) {
        const script::PointI px = view.ToPixel(mm);
        poly << QPointF(px.X, px.Y);
    };
    if (e.kind == FollowElement::Arc) {
        // The sweep is in radians. A 90 degree arc at fraction 0.52 covers 46.8 degrees, 9.36
        // steps, rounded up to 10 chords and 11 points. The minimum of 1 keeps the division below
        // valid when the fraction is 0.
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(e.sweep) * to / (5 * M_PI / 180))));
        for (int i = 0; i <= n; ++i)
            add(e.At(to * i / n));
    } else if (e.kind == FollowElement::Line) {
        // Two points are enough for a line. Other kinds leave the polyline empty, which is why the
        // callers test for at least two points before drawing.
        add(e.start);
        add(e.At(to));
    }
    return poly;
}

}  // namespace

TCutFollowPanel::TCutFollowPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CutFollowPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Wide enough for the end's sentence on two lines; the height follows.
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    auto* row = new QHBoxLayout;
    FortschrittBar = new QProgressBar(this);
    FortschrittBar->setObjectName(QStringLiteral("FortschrittBar"));
    // The bar counts tenths of a percent, so it moves more finely than the whole percent written
    // on it.
    FortschrittBar->setRange(0, 1000);
    FortschrittBar->setTextVisible(true);
    FortschrittBar->setMinimumWidth(220);
    RestzeitLbl = new QLabel(this);
    RestzeitLbl->setObjectName(QStringLiteral("RestzeitLbl"));
    QFont big = RestzeitLbl->font();
    big.setBold(true);
    // Integer arithmetic, a quarter larger and rounded down: 9 points become 11.
    big.setPointSize(big.pointSize() * 5 / 4);
    RestzeitLbl->setFont(big);
    ElementLbl = new QLabel(this);
    ElementLbl->setObjectName(QStringLiteral("ElementLbl"));
    PauseBtn = new QPushButton(Text(TextId::CutScreenPause), this);
    PauseBtn->setObjectName(QStringLiteral("PauseBtn"));
    StopBtn = new QPushButton(Text(TextId::StopButton), this);
    StopBtn->setObjectName(QStringLiteral("CutStopBtn"));
    QFont bold = StopBtn->font();
    bold.setBold(true);
    StopBtn->setFont(bold);
    StopBtn->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #c00000; padding: 4px 14px; }"));
    for (QPushButton* b : {PauseBtn, StopBtn}) {
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);  // keys belong to the run
    }
    row->addWidget(FortschrittBar, 1);
    row->addWidget(RestzeitLbl);
    row->addWidget(PauseBtn);
    row->addWidget(StopBtn);
    layout->addLayout(row);
    layout->addWidget(ElementLbl);
    EndeLbl = new QLabel(this);
    EndeLbl->setObjectName(QStringLiteral("EndeLbl"));
    EndeLbl->setWordWrap(true);
    EndeLbl->setFont(big);
    layout->addWidget(EndeLbl);
    auto* endRow = new QHBoxLayout;
    FortsetzenBtn = new QPushButton(Text(TextId::ResumeFromStop), this);
    FortsetzenBtn->setObjectName(QStringLiteral("FortsetzenBtn"));
    SchliessenBtn = new QPushButton(Text(TextId::DialogOk), this);
    SchliessenBtn->setObjectName(QStringLiteral("SchliessenBtn"));
    endRow->addStretch(1);
    endRow->addWidget(FortsetzenBtn);
    endRow->addWidget(SchliessenBtn);
    layout->addLayout(endRow);

    connect(PauseBtn, &QPushButton::clicked, this, [this] {
        // The flag flips before the signal goes out, so the receiver gets the new state: true to
        // hold, false to go on.
        m_held = !m_held;
        PauseBtn->setText(Text(m_held ? TextId::CutScreenContinue : TextId::CutScreenPause));
        emit pauseToggled(m_held);
    });
    connect(StopBtn, &QPushButton::clicked, this, &TCutFollowPanel::stopRequested);
    connect(FortsetzenBtn, &QPushButton::clicked, this, &TCutFollowPanel::resumeRequested);
    connect(SchliessenBtn, &QPushButton::clicked, this, &TCutFollowPanel::closeRequested);
    // Start needs every child widget to exist, so it comes last.
    Start();
}

// Also resets a panel left at the end of an earlier cut: the held flag, the caption and the
// visibility are all set again. Without canHold both pause and stop are hidden.
void TCutFollowPanel::Start(bool canHold)
{
    m_held = false;
    PauseBtn->setText(Text(TextId::CutScreenPause));
    for (QWidget* w : {static_cast<QWidget*>(PauseBtn), static_cast<QWidget*>(StopBtn)})
        w->setVisible(canHold);
    for (QWidget* w :
         {static_cast<QWidget*>(EndeLbl), static_cast<QWidget*>(FortsetzenBtn), static_cast<QWidget*>(SchliessenBtn)})
        w->setVisible(false);
    FortschrittBar->setValue(0);
    FortschrittBar->setFormat(Percent(0));
    RestzeitLbl->setText(Text(TextId::CutScreenRemaining).arg(QString::fromStdString(machine::ClockText(-1))));
    ElementLbl->clear();
    ElementLbl->setVisible(true);
    FitHeight();
}

void TCutFollowPanel::ShowRunning(const CutFollow& f, bool held)
{
    const double pct = f.Percent();
    // For 37.46 percent the bar is set to 374 and its text says 37.
    FortschrittBar->setValue(static_cast<int>(pct * 10));
    FortschrittBar->setFormat(Percent(pct));
    RestzeitLbl->setText(
        Text(TextId::CutScreenRemaining).arg(QString::fromStdString(machine::ClockText(f.RemainingSeconds()))));
    QString where;
    if (!f.Path().empty()) {
        // Lines count from 0 in the model and from 1 on the screen. A negative line belongs to no
        // program line and leaves the label empty.
        const FollowElement& e = f.Path()[static_cast<size_t>(f.Element())];
        if (e.line >= 0)
            where = Text(TextId::CutScreenElement).arg(e.line + 1);
    }
    // The held notice takes the place of the element's line.
    if (held)
        where = Text(TextId::CutScreenHeld);
    ElementLbl->setText(where);
}

QString TCutFollowPanel::EndText(const CutFollow& f, bool byRecord)
{
    // Completion is tested first, so byRecord matters only for a cut that stopped early.
    if (f.Ended() == CutFollow::State::Completed)
        return Text(TextId::CutCompleted);
    // Names the place by element number out of the path's total, with no line or coordinates. The
    // order of the arguments must match the placeholders in the translated text.
    if (byRecord)
        return Text(TextId::CutControllerStoppedWhere)
            .arg(f.Element() + 1)
            .arg(f.Path().size())
            .arg(static_cast<int>(std::floor(f.Percent())));
    // Stays 0 for an empty path, which has no element to look up.
    int line = 0;
    if (!f.Path().empty())
        line = f.Path()[static_cast<size_t>(f.Element())].line + 1;
    return Text(TextId::CutStoppedWhere)
        .arg(line)
        .arg(Millimetres(f.Wire().X))
        .arg(Millimetres(f.Wire().Y))
        .arg(static_cast<int>(std::floor(f.Percent())));
}

void TCutFollowPanel::ShowEnd(const CutFollow& f, bool canResume, bool byRecord)
{
    // Brings the bar and the percentage to their final state first; the element label it fills is
    // then hidden, as the closing sentence tells the place.
    ShowRunning(f, false);
    ElementLbl->setVisible(false);
    PauseBtn->setVisible(false);
    StopBtn->setVisible(false);
    EndeLbl->setText(EndText(f, byRecord));
    EndeLbl->setVisible(true);
    if (canResume) {
        if (const std::optional<machine::ResumePoint> r = f.Resume())
            FortsetzenBtn->setToolTip(Text(TextId::ResumeHint).arg(r->line + 1));
    }
    FortsetzenBtn->setVisible(canResume);
    SchliessenBtn->setVisible(true);
    // Must follow the visibility changes, since the height depends on which widgets are shown.
    FitHeight();
}

void TCutFollowPanel::FitHeight()
{
    // Activating the layout first makes it take account of widgets just shown or hidden.
    // heightForWidth gives -1 when no visible item wraps its text, and the size hint then decides.
    layout()->activate();
    resize(kWidth, std::max(layout()->heightForWidth(kWidth), layout()->sizeHint().height()));
}

void PaintCutElements(QPainter& p, const script::ViewTransform& view, const CutFollow& f, int first, int last)
{
    const auto& path = f.Path();
    // The range is cut to the path: with 10 elements, first 7 and last 12 paint 7, 8 and 9. An
    // empty range leaves the painter untouched.
    last = std::min(last, static_cast<int>(path.size()));
    if (first >= last)
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kCutColour, 2));
    p.setBrush(Qt::NoBrush);
    for (int i = std::max(first, 0); i < last; ++i) {
        const QPolygonF poly = Track(view, path[static_cast<size_t>(i)], 1.0);
        if (poly.size() >= 2)
            p.drawPolyline(poly);
    }
}

QRect WireRect(const script::ViewTransform& view, const CutFollow& f)
{
    if (f.Path().empty())
        return {};
    const FollowElement& e = f.Path()[static_cast<size_t>(f.Element())];
    // Unites the track so far with the marker's box. An empty track has a null rectangle, which
    // the union ignores.
    QRectF r = Track(view, e, f.Fraction()).boundingRect();
    const script::PointI w = view.ToPixel(f.Wire());
    r |= QRectF(w.X - kMarkerRadius, w.Y - kMarkerRadius, 2 * kMarkerRadius, 2 * kMarkerRadius);
    // The box reaches 6 pixels from the wire and the margin makes it 10, enough for the cross arms
    // at 9 and for the width of the track's pen.
    return r.toAlignedRect().adjusted(-4, -4, 4, 4);
}

QRect PaintWire(QPainter& p, const script::ViewTransform& view, const CutFollow& f)
{
    // Without a path there is no current element to index; the empty rectangle says nothing was
    // painted.
    if (f.Path().empty())
        return {};
    const FollowElement& e = f.Path()[static_cast<size_t>(f.Element())];
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPolygonF poly = Track(view, e, f.Fraction());
    if (poly.size() >= 2) {
        p.setPen(QPen(kCutColour, 2));
        p.drawPolyline(poly);
    }
    const script::PointI w = view.ToPixel(f.Wire());
    p.setPen(QPen(Qt::black, 1));
    // The marker is drawn after the track so that it lies on top of the track's end.
    p.setBrush(kWireColour);
    p.drawEllipse(QPointF(w.X, w.Y), kMarkerRadius, kMarkerRadius);
    p.drawLine(QPointF(w.X - kMarkerRadius - 3, w.Y), QPointF(w.X + kMarkerRadius + 3, w.Y));
    p.drawLine(QPointF(w.X, w.Y - kMarkerRadius - 3), QPointF(w.X, w.Y + kMarkerRadius + 3));
    return WireRect(view, f);
}

}  // namespace ruma::drawing
