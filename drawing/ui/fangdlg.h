// The snap dialog: the snap distance in seven steps from off to 10 mm.
#pragma once
#include <QDialog>

class QRadioButton;

namespace ruma::drawing {

class TFangDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFangDlg(double snapDistance, QWidget* parent = nullptr);
    // The chosen distance in mm; the one given when no button is checked.
    double SnapDistance() const;

    QRadioButton *FangausBtn, *fang01Btn, *fang05Btn, *fang10Btn, *Fang20Btn, *Fang50Btn, *fang100Btn;

private:
    double m_given;
};

}  // namespace ruma::drawing
