/*
 * Builds the form page for the G-code controller and carries its values between the widgets and
 * ConfigValues. Show fills the widgets, the user edits them, and Take checks them and writes them
 * back, stopping at the first value it refuses. The choice of machine kind enables or disables the
 * other widgets through KindChanged. The check button resolves the device text with Device, hands
 * the path to the replaceable probe and puts the returned sentence into the result label and, when
 * one is set, into report.
 */
#include "gcodepage.h"

#include "common/qtcp1252.h"
#include "common/translations.h"
#include "machine/gcode/grblprobe.h"
#include "machine/serialdevices.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace ruma::config {

using common::Text;

namespace {

// Translates the probe's text id into this program's own text id; an id without a case of its own
// gives GcodeOpenFailed.
QString ProbeText(const machine::GrblProbeResult& r)
{
    ConfigTextId id = ConfigTextId::GcodeFound;
    switch (r.text) {
    case TextId::GcodeFound: id = ConfigTextId::GcodeFound; break;
    case TextId::GcodeNoBanner: id = ConfigTextId::GcodeNoBanner; break;
    case TextId::GcodeNotGcode: id = ConfigTextId::GcodeNotGcode; break;
    default: id = ConfigTextId::GcodeOpenFailed; break;
    }
    QString t = Text(id);
    // Each arg call fills the lowest-numbered place marker still left, so the order of the probe's
    // arguments decides where they appear.
    for (const std::string& a : r.args)
        t = t.arg(QString::fromStdString(a));
    return t;
}

}  // namespace

TGcodePage::TGcodePage(QWidget* parent) : QWidget(parent)
{
    auto* kindBox = new QGroupBox(Text(ConfigTextId::MachineKindLabel), this);
    kindBox->setGeometry(10, 6, 530, 56);
    RumaCutBtn = new QRadioButton(Text(ConfigTextId::MachineRumaCut), kindBox);
    RumaCutBtn->setObjectName(QStringLiteral("RumaCutBtn"));
    RumaCutBtn->setGeometry(8, 24, 200, 24);
    RumaCutBtn->setChecked(true);
    GcodeBtn = new QRadioButton(Text(ConfigTextId::MachineGcode), kindBox);
    GcodeBtn->setObjectName(QStringLiteral("GcodeBtn"));
    GcodeBtn->setGeometry(214, 24, 310, 24);

    auto label = [this](ConfigTextId id, int x, int y, int w) {
        auto* l = new QLabel(Text(id), this);
        l->setGeometry(x, y, w, 24);
    };
    label(ConfigTextId::GcodeDeviceLabel, 10, 70, 90);
    DeviceCbx = new QComboBox(this);
    DeviceCbx->setObjectName(QStringLiteral("GcodeDeviceCbx"));
    DeviceCbx->setGeometry(100, 70, 200, 24);
    DeviceCbx->setEditable(true);
    // Return in the edit field leaves a typed device as text only; it does not become a list
    // entry.
    DeviceCbx->setInsertPolicy(QComboBox::NoInsert);
    const std::vector<std::string> devices = machine::ListSerialDevices();
    for (size_t i = 0; i < devices.size(); ++i)
        DeviceCbx->addItem(QString::fromStdString(devices[i]));
    label(ConfigTextId::GcodeBaudLabel, 310, 70, 90);
    BaudCbx = new QComboBox(this);
    BaudCbx->setObjectName(QStringLiteral("GcodeBaudCbx"));
    BaudCbx->setGeometry(400, 70, 140, 24);
    for (const char* b : {"9600", "19200", "38400", "57600", "115200", "230400", "460800", "921600"})
        BaudCbx->addItem(QString::fromLatin1(b));
    BaudCbx->setEditable(true);
    label(ConfigTextId::GcodeAxesLabel, 10, 100, 90);
    AxesCbx = new QComboBox(this);
    AxesCbx->setObjectName(QStringLiteral("GcodeAxesCbx"));
    AxesCbx->setGeometry(100, 100, 200, 24);
    AxesCbx->addItems({QStringLiteral("XY"), QStringLiteral("XYZA"), QStringLiteral("XYUV")});
    label(ConfigTextId::GcodeHeatLabel, 310, 100, 90);
    HeatEd = new QLineEdit(this);
    HeatEd->setObjectName(QStringLiteral("GcodeHeatEd"));
    HeatEd->setGeometry(400, 100, 140, 24);
    label(ConfigTextId::GcodeHeatOnLabel, 10, 130, 90);
    HeatOnEd = new QLineEdit(this);
    HeatOnEd->setObjectName(QStringLiteral("GcodeHeatOnEd"));
    HeatOnEd->setGeometry(100, 130, 200, 24);
    label(ConfigTextId::GcodePreheatLabel, 310, 130, 90);
    PreheatEd = new QLineEdit(this);
    PreheatEd->setObjectName(QStringLiteral("GcodePreheatEd"));
    PreheatEd->setGeometry(400, 130, 140, 24);
    label(ConfigTextId::GcodeHeatOffLabel, 10, 160, 90);
    HeatOffEd = new QLineEdit(this);
    HeatOffEd->setObjectName(QStringLiteral("GcodeHeatOffEd"));
    HeatOffEd->setGeometry(100, 160, 200, 24);
    HomingChk = new QCheckBox(Text(ConfigTextId::GcodeHomingChk), this);
    HomingChk->setObjectName(QStringLiteral("GcodeHomingChk"));
    HomingChk->setGeometry(10, 190, 290, 24);
    ArcsChk = new QCheckBox(Text(ConfigTextId::GcodeArcsChk), this);
    ArcsChk->setObjectName(QStringLiteral("GcodeArcsChk"));
    ArcsChk->setGeometry(10, 216, 530, 24);
    CheckBtn = new QPushButton(Text(ConfigTextId::GcodeCheckButton), this);
    CheckBtn->setObjectName(QStringLiteral("GcodeCheckBtn"));
    CheckBtn->setGeometry(10, 246, 160, 26);
    ResultLbl = new QLabel(this);
    ResultLbl->setObjectName(QStringLiteral("GcodeResultLbl"));
    ResultLbl->setGeometry(180, 244, 360, 48);
    ResultLbl->setWordWrap(true);
    ResultLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    probe = [](const std::string& device, int baud) { return ProbeText(machine::ProbeGrblDevice(device, baud)); };
    // Connected once the widgets exist, because KindChanged reaches through their pointers.
    // Watching GcodeBtn is enough: the two radio buttons exclude each other, so choosing either
    // one toggles it.
    connect(GcodeBtn, &QRadioButton::toggled, this, [this] { KindChanged(); });
    connect(CheckBtn, &QPushButton::clicked, this, [this] {
        const std::string device = Device();
        QString text;
        if (device.empty()) {
            text = Text(ConfigTextId::GcodeNoDevice);
        } else {
            // The probe runs inside the click handler, so the window does not react until it
            // returns. Qt stacks override cursors, so this one needs the matching restore below.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            text = probe(device, BaudCbx->currentText().toInt());
            QApplication::restoreOverrideCursor();
        }
        ResultLbl->setText(text);
        // Calling an empty std::function throws, so an unset report is skipped.
        if (report)
            report(text);
    });
    // No toggled signal has come yet, so the first disabling of the G-code widgets is done by
    // hand.
    KindChanged();
}

// Resolves the text of the device field to a path for the probe. A text beginning with "/" passes
// unchanged, a port text goes through the COM order, and empty text or text that names no port
// gives an empty string, which the check button answers with GcodeNoDevice. Take saves the field's
// text, not this result, so "COM3" stays "COM3" in the settings.
std::string TGcodePage::Device() const
{
    const std::string shown = DeviceCbx->currentText().trimmed().toStdString();
    if (shown.empty())
        return {};
    if (shown.front() == '/')
        return shown;
    // "COM3" or "3" in RumaCAD's COM order.
    const std::optional<machine::PortTarget> t = machine::ParsePortTarget(shown);
    // The devices are listed afresh on each call, so an adapter plugged in after the page was
    // built is counted too.
    return t ? machine::DevicePath(*t, machine::ListSerialDevices()) : std::string();
}

// Disables the page as a whole. Qt keeps the widgets that KindChanged disabled switched off when
// the page is enabled again, so the two rules do not disturb each other.
void TGcodePage::SetProduction(bool production) { setEnabled(production); }

void TGcodePage::KindChanged()
{
    // The radio buttons are left out of this list; otherwise the user could not switch back to the
    // G-code controller.
    for (QWidget* w : std::initializer_list<QWidget*>{DeviceCbx, BaudCbx, AxesCbx, HeatEd, HeatOnEd, PreheatEd,
                                                      HeatOffEd, HomingChk, ArcsChk, CheckBtn})
        w->setEnabled(GcodeBtn->isChecked());
}

void TGcodePage::Show(const ConfigValues& v)
{
    (v.gcode ? GcodeBtn : RumaCutBtn)->setChecked(true);
    DeviceCbx->setEditText(common::FromCp1252(v.gcodePort));
    BaudCbx->setEditText(QString::fromStdString(v.gcodeBaud));
    // This box is not editable, so the text only selects an entry that matches exactly: "xyuv"
    // needs the upper case to find "XYUV", and a text not in the list leaves the selection as it
    // was.
    AxesCbx->setCurrentText(QString::fromStdString(v.gcodeAxes).toUpper());
    HeatOnEd->setText(common::FromCp1252(v.gcodeHeatOn));
    HeatOffEd->setText(common::FromCp1252(v.gcodeHeatOff));
    HeatEd->setText(QString::fromStdString(v.gcodeHeat));
    PreheatEd->setText(QString::fromStdString(v.gcodePreheat));
    HomingChk->setChecked(v.gcodeHoming);
    ArcsChk->setChecked(v.gcodeArcs);
    // An earlier check result belonged to the values shown before.
    ResultLbl->clear();
    // setChecked sends no signal when the button was already checked, so the enabling is brought
    // up to date here in either case.
    KindChanged();
}

// Without the G-code kind only v.gcode is set, and the other G-code values stay as the caller
// passed them. After a refusal v may already hold the new kind and heat, so the caller must not
// save it.
bool TGcodePage::Take(ConfigValues& v, QString& why) const
{
    v.gcode = GcodeBtn->isChecked();
    if (!v.gcode)
        return true;
    // Hands on the trimmed text, not the parsed number, so "2,5" keeps its comma. On a refusal out
    // is untouched and why names the text and the field's label.
    auto number = [&](const QLineEdit* ed, ConfigTextId label, bool whole, std::string& out) {
        const std::string t = ed->text().trimmed().toStdString();
        const bool ok = whole ? ParseWhole(t).has_value() && *ParseWhole(t) >= 0 : ParseDecimal(t).has_value();
        if (!ok) {
            why = Text(ConfigTextId::GcodeBadNumber).arg(ed->text(), Text(label));
            return false;
        }
        out = t;
        return true;
    };
    if (!number(HeatEd, ConfigTextId::GcodeHeatLabel, true, v.gcodeHeat) ||
        !number(PreheatEd, ConfigTextId::GcodePreheatLabel, false, v.gcodePreheat))
        return false;
    const std::optional<long> baud = ParseWhole(BaudCbx->currentText().toStdString());
    if (!baud || *baud < 1200) {
        why = Text(ConfigTextId::GcodeBadNumber).arg(BaudCbx->currentText(), Text(ConfigTextId::GcodeBaudLabel));
        return false;
    }
    // Written from the parsed number, so " 9600 " is saved as "9600".
    v.gcodeBaud = std::to_string(*baud);
    v.gcodePort = common::ToCp1252Lossy(DeviceCbx->currentText().trimmed());
    v.gcodeAxes = AxesCbx->currentText().toStdString();
    v.gcodeHeatOn = common::ToCp1252Lossy(HeatOnEd->text().trimmed());
    v.gcodeHeatOff = common::ToCp1252Lossy(HeatOffEd->text().trimmed());
    v.gcodeHoming = HomingChk->isChecked();
    v.gcodeArcs = ArcsChk->isChecked();
    return true;
}

}  // namespace ruma::config
