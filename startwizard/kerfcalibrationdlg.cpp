/*
 * Asks for the measured width of each slot in a calibration plan and turns the entries into kerf
 * points. The constructor adds the fields in plan order and OkClick reads them in that order,
 * because KerfPointsFromWidths pairs widths and slots by position. OkClick accepts the dialog only
 * when all widths count, and only then are the points stored.
 */
#include "startwizard/kerfcalibrationdlg.h"

#include "common/messagedlg.h"
#include "common/stringhelpers.h"
#include "common/translations.h"
#include "script/commandtable.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace ruma::startwizard {

using common::Text;

TKerfCalibrationDlg::TKerfCalibrationDlg(const std::vector<CalibrationSlot>& plan, const QString& material,
                                         QWidget* parent)
    : QDialog(parent), m_slots(plan)
{
    setWindowTitle(Text(TextId::KerfCalibrateItem));
    auto* layout = new QVBoxLayout(this);
    IntroLbl = new QLabel(Text(TextId::KerfCalibrationIntro).arg(plan.size()).arg(material), this);
    IntroLbl->setObjectName(QStringLiteral("IntroLbl"));
    IntroLbl->setWordWrap(true);
    IntroLbl->setMinimumWidth(360);
    layout->addWidget(IntroLbl);
    auto* form = new QFormLayout;
    for (const CalibrationSlot& s : plan) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("BreiteEd%1").arg(BreiteEd.size() + 1));
        // Slot speeds are tenths of mm/s: 83 is shown as "8,3".
        form->addRow(Text(TextId::KerfCalibrationWidth)
                         .arg(QString::fromStdString(script::FormatNumber(s.speed / 10.0, "0.#")).replace('.', ',')),
                     edit);
        BreiteEd.push_back(edit);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OkBtn = new QPushButton(Text(TextId::DialogOk), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OkBtn, &QPushButton::clicked, this, &TKerfCalibrationDlg::OkClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TKerfCalibrationDlg::OkClick()
{
    std::vector<double> widths;
    for (QLineEdit* e : BreiteEd) {
        const std::string t = common::DecimalPoint(common::Trim(e->text().toStdString()));
        double v = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // from_chars stops at the first character it cannot use, so the number counts only if it
        // reaches the end of the text: "0,9" gives 0.9, "0,9 mm" gives -1. It also reads "inf" and
        // "nan", which isfinite turns away. The -1 keeps the field's place in the list, and
        // KerfPointsFromWidths refuses it.
        widths.push_back(ec == std::errc() && end == t.data() + t.size() && std::isfinite(v) ? v : -1);
    }
    const std::optional<std::vector<KerfPoint>> points = KerfPointsFromWidths(m_slots, widths);
    if (!points) {
        const QString text = Text(TextId::KerfCalibrationBadWidth);
        if (showMessage)
            showMessage(text);
        else
            common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, this);
        // Without accept the dialog stays open with the entries as typed, and m_points keeps its
        // old value.
        return;
    }
    m_points = *points;
    accept();
}

}  // namespace ruma::startwizard
