// The dialog after the calibration cut of the kerf: one width field for
// each slot, labelled with its speed. The rules (which widths count) are
// KerfPointsFromWidths'; the dialog only reads the fields.
#pragma once
#include "startwizard/kerfcalibration.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ruma::startwizard {

class TKerfCalibrationDlg : public QDialog {
    Q_OBJECT
public:
    TKerfCalibrationDlg(const std::vector<CalibrationSlot>& plan, const QString& material, QWidget* parent = nullptr);

    // After OK: the measured points.
    const std::vector<KerfPoint>& points() const { return m_points; }
    // How messages are shown; the system's message dialog unless replaced.
    std::function<void(const QString&)> showMessage;

    QLabel* IntroLbl;
    std::vector<QLineEdit*> BreiteEd;
    QPushButton *OkBtn, *CancelBtn;

private:
    void OkClick();

    std::vector<CalibrationSlot> m_slots;
    std::vector<KerfPoint> m_points;
};

}  // namespace ruma::startwizard
