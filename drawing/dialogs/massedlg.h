// The workpiece dimensions dialog: the block the drawing needs, with its
// width and height dimensioned. It only informs.
#pragma once
#include "drawing/dimensionsfigure.h"

#include <QDialog>
#include <QWidget>

class QPushButton;

namespace ruma::drawing {

// The white paint box with the block.
class TMassePaintBox : public QWidget {
    Q_OBJECT
public:
    TMassePaintBox(double maxX, double maxY, QWidget* parent = nullptr);
    DimensionsFigure figure() const { return ComputeDimensionsFigure(m_maxX, m_maxY, width(), height()); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_maxX, m_maxY;
};

class TMasseDlg : public QDialog {
    Q_OBJECT
public:
    // maxX, maxY: the drawing's extents in mm.
    TMasseDlg(double maxX, double maxY, QWidget* parent = nullptr);

    TMassePaintBox* PaintBox2;
    QPushButton* OKBtn;
};

}  // namespace ruma::drawing
