// The compact start dialog TStartProfiDlg: only the cutting speed, with
// notes, before a cut that needs no checklist.
#pragma once
#include "startwizard/startwizardmodel.h"

#include <QDialog>
#include <functional>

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

    // The kerf at a speed (tenths of mm/s, result in mm) and whether the
    // wire path makes up for it; without it the kerf reads 0 (off).
    void setKerf(std::function<double(int speed)> kerfAt, bool compensate, bool keepInner = false);
    double kerf() const { return m_kerfAt ? m_kerfAt(m_speed) : 0.0; }
    bool compensateKerf() const { return m_compensate && kerf() > 0; }
    bool keepInner() const { return m_keepInner; }

    common::THeftSeite* HelpPanel;
    QLabel *Label2, *TempoLbl;
    QToolButton *SpinUpBtn, *SpinDownBtn;  // SpinButton1
    QCheckBox* CheckBox1;                  // fine steps
    QPushButton *SpeedButton1, *CancelBtn;
    QLabel* FugeLbl;      // the kerf in use
    QCheckBox* FugeCbx;   // compensation on
    QCheckBox* InnenCbx;  // the kerf inwards (KeepInner)

private:
    void SetSpeed(int speed);
    void ShowKerf();

    std::function<double(int)> m_kerfAt;
    bool m_compensate = false;
    bool m_keepInner = false;

    int m_speed;
    int m_maxSpeed;
    WizardMachine* m_machine;
};

}  // namespace ruma::startwizard
