/*
 * Asks for the point size in a spin box, which the caller reads through PointSize after the dialog
 * is accepted; cancelling does not restore the box.
 */
#include "punktdlg.h"

#include "common/translations.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

TPunktDlg::TPunktDlg(int pointSize, QWidget* parent) : QDialog(parent)
{
    // The text is shared with a menu item, whose trailing dots have no place in a title.
    setWindowTitle(Text(TextId::PointSizeItem).remove(QStringLiteral(" ...")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    SpinEdit1 = new QSpinBox(this);
    // A given size outside the range is clamped: 15 shows as 10, 1 as 2.
    SpinEdit1->setRange(2, 10);
    SpinEdit1->setValue(pointSize);
    form->addRow(Text(TextId::PointSizeLabel), SpinEdit1);
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(Text(TextId::DialogOk));
    box->button(QDialogButtonBox::Cancel)->setText(Text(TextId::DialogCancel));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

int TPunktDlg::PointSize() const { return SpinEdit1->value(); }

}  // namespace ruma::drawing
