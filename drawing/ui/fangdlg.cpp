/*
 * Lets the user pick one of seven snap distances. The constructor creates the radio buttons,
 * stores the tenths of a millimetre in each as a property and checks the one matching the given
 * distance; SnapDistance reads the property back from the checked button.
 */
#include "fangdlg.h"

#include "common/translations.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace ruma::drawing {

using common::Text;

namespace {
// Tenths of a millimetre of each button, in button order.
constexpr int kTenths[] = {0, 1, 5, 10, 20, 50, 100};
}  // namespace

TFangDlg::TFangDlg(double snapDistance, QWidget* parent) : QDialog(parent), m_given(snapDistance)
{
    setWindowTitle(Text(TextId::SnapCaption));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(Text(TextId::SnapDistance), this);
    auto* g = new QVBoxLayout(group);
    QRadioButton** buttons[] = {&FangausBtn, &fang01Btn, &fang05Btn, &fang10Btn, &Fang20Btn, &Fang50Btn, &fang100Btn};
    // Compared in whole tenths, since a double such as 0.1 is not exact. 2.0 gives 20 and checks
    // the fifth button; 0.3 gives 3, checks none, and SnapDistance then returns the given value.
    const long preset = std::lround(snapDistance * 10);
    // The index ties together the buttons, kTenths and the consecutive texts from SnapOff, so all
    // three must keep the same order and length.
    for (int i = 0; i < 7; ++i) {
        *buttons[i] = new QRadioButton(Text(TextAt(TextId::SnapOff, i)), group);
        (*buttons[i])->setProperty("tenths", kTenths[i]);
        (*buttons[i])->setChecked(preset == kTenths[i]);
        g->addWidget(*buttons[i]);
    }
    layout->addWidget(group);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(Text(TextId::DialogOk));
    box->button(QDialogButtonBox::Cancel)->setText(Text(TextId::DialogCancel));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

double TFangDlg::SnapDistance() const
{
    for (QRadioButton* b : {FangausBtn, fang01Btn, fang05Btn, fang10Btn, Fang20Btn, Fang50Btn, fang100Btn})
        if (b->isChecked())
            return b->property("tenths").toInt() / 10.0;
    return m_given;
}

}  // namespace ruma::drawing
