// The grid dialog: spacing (off, 1, 2, 5, 10 mm), lines or dots, and
// whether the snap distance follows the spacing.
#pragma once
#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace ruma::drawing {

class TRastDlg : public QDialog {
    Q_OBJECT
public:
    TRastDlg(double spacing, bool checkered, QWidget* parent = nullptr);
    double GridSpacing() const;
    bool Checkered() const;
    bool SnapToGrid() const;

    QRadioButton *RastausBtn, *Rast01Btn, *Rast02Btn, *Rast05Btn, *Rast10Btn;
    QRadioButton *LinienBtn, *PunkteBtn;
    QCheckBox* FangCbx;

private:
    double m_given;
};

}  // namespace ruma::drawing
