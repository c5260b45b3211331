// The compact start dialog TStartProfiDlg: only the cutting speed, with
// notes, before a cut that needs no checklist.
#pragma once
#include "startwizard/startwizardmodel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ruma::common {
class THeftSeite;
}

namespace ruma::startwizard {

class TStartProfiDlg : public QDialog {
    Q_OBJECT
public:
    // speed and maxSpeed in tenths of mm/s; machine may be null.
    TStartProfiDlg(int speed, int maxSpeed, WizardMachine* machine, QWidget* parent = nullptr);

    // After OK, the cut speed of this run.
    int speed() const { return m_speed; }

    common::THeftSeite* HelpPanel;
    QLabel *Label2, *TempoLbl;
    QToolButton *SpinUpBtn, *SpinDownBtn;  // SpinButton1
    QCheckBox* CheckBox1;                  // fine steps
    QPushButton *SpeedButton1, *CancelBtn;

private:
    void SetSpeed(int speed);

    int m_speed;
    int m_maxSpeed;
    WizardMachine* m_machine;
};

}  // namespace ruma::startwizard
