// The point-size dialog: half side of the point marks, 2 to 10 pixels.
#pragma once
#include <QDialog>

class QSpinBox;

namespace ruma::drawing {

class TPunktDlg : public QDialog {
    Q_OBJECT
public:
    TPunktDlg(int pointSize, QWidget* parent = nullptr);
    int PointSize() const;
    QSpinBox* SpinEdit1;
};

}  // namespace ruma::drawing
