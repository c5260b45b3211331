/*
 * Builds the grid dialog from a table of spacings and reads the choice back from the buttons
 * themselves. Each spacing button carries its millimetres as a property, so GridSpacing needs no
 * second table. The given spacing is remembered for the case that no button stands for it.
 */
#include "rastdlg.h"

#include "common/translations.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

TRastDlg::TRastDlg(double spacing, bool checkered, QWidget* parent) : QDialog(parent), m_given(spacing)
{
    setWindowTitle(Text(TextId::GridCaption));
    auto* layout = new QVBoxLayout(this);
    auto* sizes = new QGroupBox(Text(TextId::GridSpacing), this);
    auto* s = new QVBoxLayout(sizes);
    // The address of the member pointer is stored, because the loop below creates the button and
    // assigns it through this table.
    const struct {
        QRadioButton** button;
        QString caption;
        double mm;
    } rows[] = {{&RastausBtn, Text(TextId::GridOff), 0},
                {&Rast01Btn, QStringLiteral("1 mm"), 1},
                {&Rast02Btn, QStringLiteral("2 mm"), 2},
                {&Rast05Btn, QStringLiteral("5 mm"), 5},
                {&Rast10Btn, QStringLiteral("10 mm"), 10}};
    // The comparison is exact: 5 checks the 5 mm button, while 2.5 checks none.
    for (const auto& r : rows) {
        *r.button = new QRadioButton(r.caption, sizes);
        (*r.button)->setProperty("mm", r.mm);
        (*r.button)->setChecked(r.mm == spacing);
        s->addWidget(*r.button);
    }
    layout->addWidget(sizes);
    auto* look = new QGroupBox(Text(TextId::GridDisplay), this);
    // Radio buttons exclude one another within their parent, so the separate box keeps this choice
    // independent of the spacing.
    auto* l = new QVBoxLayout(look);
    LinienBtn = new QRadioButton(Text(TextId::GridLines), look);
    PunkteBtn = new QRadioButton(Text(TextId::GridDots), look);
    LinienBtn->setChecked(checkered);
    PunkteBtn->setChecked(!checkered);
    l->addWidget(LinienBtn);
    l->addWidget(PunkteBtn);
    layout->addWidget(look);
    FangCbx = new QCheckBox(Text(TextId::GridSnap), this);
    layout->addWidget(FangCbx);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(Text(TextId::DialogOk));
    box->button(QDialogButtonBox::Cancel)->setText(Text(TextId::DialogCancel));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

double TRastDlg::GridSpacing() const
{
    for (QRadioButton* b : {RastausBtn, Rast01Btn, Rast02Btn, Rast05Btn, Rast10Btn})
        if (b->isChecked())
            return b->property("mm").toDouble();
    // Reached when no button is checked: an unlisted spacing such as 2.5 comes back unchanged
    // unless the user picks another.
    return m_given;
}

bool TRastDlg::Checkered() const { return LinienBtn->isChecked(); }
bool TRastDlg::SnapToGrid() const { return FangCbx->isChecked(); }

}  // namespace ruma::drawing
