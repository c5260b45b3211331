// A ruler beside the drawing area: millimetre ticks of the view and a blue
// line at the pointer's snapped position. The ticks are kept until the view
// changes, since every pointer move repaints the rulers.
#pragma once
#include "drawing/drawingview.h"
#include "drawing/viewcontrol.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace ruma::drawing {

class TSkala : public QWidget {
    Q_OBJECT
public:
    TSkala(Qt::Orientation orientation, const DrawingView& view, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }

    // The pointer pixel in the drawing area; negative: none yet.
    std::function<script::PointI()> pointer;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const std::vector<RulerTick>& Ticks();

    Qt::Orientation m_orientation;
    const DrawingView& m_view;
    std::array<double, 5> m_key{};
    std::vector<RulerTick> m_ticks;
};

}  // namespace ruma::drawing
