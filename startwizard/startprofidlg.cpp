/*
 * Builds a fixed-size dialog for the cutting speed and the kerf, and keeps both displays in step
 * with the values held in the members. The arrow buttons go through SpeedUp or SpeedDown to
 * SetSpeed, which stores the new speed, shows it, sends it to the machine and then has ShowKerf
 * work out the kerf again. A caller that knows the kerf passes it with setKerf after construction;
 * until then it shows as off.
 */
#include "startprofidlg.h"

#include "common/fields.h"
#include "common/heftseite.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "startwizard/numberpicture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace ruma::startwizard {

TStartProfiDlg::TStartProfiDlg(int speed, int maxSpeed, WizardMachine* machine, QWidget* parent)
    : QDialog(parent), m_speed(speed), m_maxSpeed(maxSpeed), m_machine(machine)
{
    using common::Text;
    setWindowTitle(Text(TextId::StartCaption));
    setFixedSize(420, 404);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);

    // The notes read 146 to 150: each text goes in front of those after it.
    std::string help;
    for (int n = 4; n >= 0; --n) {
        const std::string t = Text(TextAt(TextId::StartHelpFirst, n)).toStdString();
        help = help.empty() ? t : common::JoinText(t, help);
    }
    HelpPanel = new common::THeftSeite(this);
    HelpPanel->setObjectName(QStringLiteral("HelpPanel"));
    HelpPanel->setGeometry(10, 10, 400, 250);
    HelpPanel->setTitle(Text(TextId::StartHelpCaption));
    HelpPanel->setText(QString::fromStdString(help));

    Label2 = new QLabel(Text(TextId::CuttingSpeedLabel), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(10, 276, 180, 24);
    TempoLbl = new QLabel(this);
    TempoLbl->setObjectName(QStringLiteral("TempoLbl"));
    TempoLbl->setGeometry(190, 270, 120, 36);
    QFont big = f;
    big.setPixelSize(15);
    big.setBold(true);
    TempoLbl->setFont(big);
    TempoLbl->setFrameShape(QFrame::Panel);
    TempoLbl->setFrameShadow(QFrame::Sunken);
    TempoLbl->setAlignment(Qt::AlignCenter);
    SpinUpBtn = new QToolButton(this);
    SpinUpBtn->setObjectName(QStringLiteral("SpinButton1Up"));
    SpinUpBtn->setArrowType(Qt::UpArrow);
    SpinUpBtn->setGeometry(314, 270, 26, 18);
    SpinDownBtn = new QToolButton(this);
    SpinDownBtn->setObjectName(QStringLiteral("SpinButton1Down"));
    SpinDownBtn->setArrowType(Qt::DownArrow);
    SpinDownBtn->setGeometry(314, 288, 26, 18);
    CheckBox1 = new QCheckBox(Text(TextId::FineSteps), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(190, 310, 200, 22);
    SpeedButton1 = new QPushButton(Text(TextId::StartButton), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(190, 340, 105, 30);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(305, 340, 105, 30);

    auto* kerfCaption = new QLabel(Text(TextId::KerfLabel), this);
    kerfCaption->setGeometry(10, 310, 90, 22);
    FugeLbl = new QLabel(this);
    FugeLbl->setObjectName(QStringLiteral("FugeLbl"));
    FugeLbl->setGeometry(100, 310, 80, 22);
    FugeCbx = new QCheckBox(Text(TextId::KerfCompensate), this);
    FugeCbx->setObjectName(QStringLiteral("FugeCbx"));
    FugeCbx->setGeometry(10, 344, 178, 22);
    // Reached when the operator changes the box, not when ShowKerf sets it, as that blocks the
    // signal. The call to ShowKerf locks or frees InnenCbx to match.
    connect(FugeCbx, &QCheckBox::toggled, this, [this](bool on) {
        m_compensate = on;
        ShowKerf();
    });
    InnenCbx = new QCheckBox(Text(TextId::KerfInwards), this);
    InnenCbx->setObjectName(QStringLiteral("InnenCbx"));
    InnenCbx->setGeometry(10, 372, 400, 22);
    connect(InnenCbx, &QCheckBox::toggled, this, [this](bool on) { m_keepInner = on; });
    // Writes to FugeLbl and both kerf boxes, so all three must exist by now. No kerf function is
    // set yet, so both boxes start locked.
    ShowKerf();

    // The box is read at each click, so the step may change in between. With a maximum of 350 a
    // coarse step from 348 would give 353; SpeedUp then returns 348 and SetSpeed does nothing,
    // while fine steps still reach 350.
    connect(SpinUpBtn, &QToolButton::clicked, this,
            [this] { SetSpeed(SpeedUp(m_speed, CheckBox1->isChecked(), m_maxSpeed)); });
    connect(SpinDownBtn, &QToolButton::clicked, this, [this] { SetSpeed(SpeedDown(m_speed, CheckBox1->isChecked())); });
    connect(SpeedButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Written directly, because SetSpeed returns early for an unchanged speed. Opening the dialog
    // sends nothing to the machine. A speed of 150 tenths is shown as 15.0, or 15,0 in German.
    TempoLbl->setText(QString::fromStdString(FormatPicture(
        m_speed / 10.0, "##0.0 mm/s", common::TranslationsLanguage() == QLatin1String("de") ? ',' : '.')));
}

void TStartProfiDlg::SetSpeed(int speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    TempoLbl->setText(QString::fromStdString(FormatPicture(
        m_speed / 10.0, "##0.0 mm/s", common::TranslationsLanguage() == QLatin1String("de") ? ',' : '.')));
    if (m_machine)
        m_machine->SendSpeed(m_speed);
    ShowKerf();
}

// An empty function is allowed: kerf() then gives 0 and both boxes are locked, but the two choices
// are still stored.
void TStartProfiDlg::setKerf(std::function<double(int speed)> kerfAt, bool compensate, bool keepInner)
{
    m_kerfAt = std::move(kerfAt);
    m_compensate = compensate;
    m_keepInner = keepInner;
    ShowKerf();
}

void TStartProfiDlg::ShowKerf()
{
    // The kerf follows the speed; with none known there is nothing to make up for.
    const double k = kerf();
    FugeLbl->setText(k > 0 ? QString::fromStdString(FormatPicture(k, common::Text(TextId::KerfPicture).toStdString(),
                                                                  machine::Settings().Language == "de" ? ',' : '.'))
                           : common::Text(TextId::KerfOff));
    FugeCbx->setEnabled(k > 0);
    // Unblocked, setChecked would run the toggled handler. At a speed without a kerf the box is
    // cleared, and the handler would store that as m_compensate = false; blocked, the operator's
    // choice survives and the tick returns once the kerf is above 0.
    const QSignalBlocker quiet(FugeCbx);
    FugeCbx->setChecked(m_compensate && k > 0);
    const QSignalBlocker quietToo(InnenCbx);
    InnenCbx->setChecked(m_keepInner);
    // Taken from the box just set, so inwards can be chosen only while compensation is in effect.
    InnenCbx->setEnabled(FugeCbx->isChecked());
}

}  // namespace ruma::startwizard
