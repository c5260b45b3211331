// RumaConfig's page of the G-code controller: which machine the production
// workstation has, the controller's device and line, its heat commands and
// options, and "Verbindung prüfen". It shows and takes ConfigValues; the
// form reads and saves the file.
#pragma once
#include "config/configsettings.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ruma::config {

class TGcodePage : public QWidget {
    Q_OBJECT
public:
    explicit TGcodePage(QWidget* parent = nullptr);

    void Show(const ConfigValues& v);
    // False with the sentence when a value cannot be taken.
    bool Take(ConfigValues& v, QString& why) const;
    // The machine choice counts on the production workstation only.
    void SetProduction(bool production);

    // The connection check; tests replace it. Default: ProbeGrblDevice.
    std::function<QString(const std::string& device, int baud)> probe;
    std::function<void(const QString&)> report;

    QRadioButton *RumaCutBtn, *GcodeBtn;
    QComboBox* DeviceCbx;
    QComboBox* BaudCbx;
    QComboBox* AxesCbx;
    QLineEdit *HeatOnEd, *HeatOffEd, *HeatEd, *PreheatEd;
    QCheckBox *HomingChk, *ArcsChk;
    QPushButton* CheckBtn;
    QLabel* ResultLbl;

private:
    void KindChanged();
    std::string Device() const;
};

}  // namespace ruma::config
