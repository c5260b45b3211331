// RumaConfig's one window TConfigForm: workplace, organisation and drawing
// pages, the help panel, and the save that writes the settings file and the
// lists (config/configfiles.h does the writing).
#pragma once
#include "config/configsettings.h"
#include "config/devicecheck.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QWidget;

namespace ruma::common {
class THeftSeite;
}

namespace ruma::config {

class TNumEdit;

class TConfigForm : public QDialog {
    Q_OBJECT
public:
    // folder: the program folder, ending with "/".
    explicit TConfigForm(const QString& folder, QWidget* parent = nullptr);

    // Replaceable for tests: messages (returns the button), the folder
    // choice of "..." (a file name or empty), the device check's view of
    // the system.
    std::function<int(const QString& text, int kind, int buttons)> showMessage;
    std::function<QString(const QString& title, const QString& startFolder)> chooseFile;
    DeviceEnvironment deviceEnv;

    // Saves (StartBtn); false when something stopped the save (the reason
    // has been shown and the window stays open).
    bool Save();
    // The device check of the port RumaCAD will use (the chosen COM port,
    // or "usecom.txt" when it names one), as a sentence.
    QString DeviceReport();

    QTabWidget* PageControl1;
    common::THeftSeite* HelpPanel;
    QLabel* Bild;
    QPushButton *CancelBtn, *StartBtn;
    // Arbeitsplatz
    QLineEdit* PathEd;
    QToolButton* SpeedButton1;
    QRadioButton *ScriptBtn, *CADBtn, *ScriptandCadBtn;
    QCheckBox *PfadChk, *ExclusivChk;
    QRadioButton *KonstruktionsBtn, *ProduktionsBtn;
    QWidget* ComportPnl;
    QComboBox* ComPortCbx;
    class TGcodePage* GcodePage;  // the G-code controller's page
    QPushButton* CheckBtn;
    QLabel* DeviceLbl;
    // Organisation
    QPlainTextEdit* GruppenMemo;
    QSpinBox* SpinEdit1;
    QTableWidget* MaschinenGrid;
    QLineEdit* NameEd;  // cell editor of the name column
    TNumEdit* IPEd;     // cell editor of the address column
    // Zeichnen
    QComboBox *FangCbx, *RasterCbx, *ZoomCbx;
    QComboBox* SpracheCbx;  // RumaCAD's interface language: automatic, German, English
    TNumEdit* RueckEd;
    TNumEdit* FugeEd;  // the default kerf

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSettings(bool withKind);
    void KindChanged();
    void PageChanged(int page);
    void OpenEditor(int row, int column);
    void CloseEditor(bool keep);
    void LeaveNameEd();
    void LeaveIPEd();
    QString SettingsPath() const;
    // The COM list with the devices found now beside their numbers.
    void FillComList();
    // The ComPort value to write: as read while the list shows it
    // unchanged; nothing for a typed text that names no port.
    std::optional<std::string> ComPortChoice() const;
    DeviceCheck CurrentDeviceCheck();
    QString ReportOf(const DeviceCheck& c) const;

    QString m_folder;
    ConfigValues m_values;  // what the form keeps besides its controls
    std::string m_prefix;   // remembered "a.b.c." of the last address
    QString m_comShown;     // the COM list's text for the value read
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_shown = false;
    bool m_german = true;
};

}  // namespace ruma::config
