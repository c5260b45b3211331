/*
 * Puts one yes-or-no question to the user and returns the answer as the dialog result, accepted
 * for yes.
 */
#include "drawing/ui/cutdlg.h"

#include "common/translations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

TCutDlg::TCutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(TextId::CropCaption));
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(Text(TextId::CropQuestion), this);
    Label1->setWordWrap(true);
    v->addWidget(Label1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    JaBtn = new QPushButton(Text(TextId::CropYes), this);
    NeinBtn = new QPushButton(Text(TextId::CropNo), this);
    // Return answers yes.
    JaBtn->setDefault(true);
    h->addWidget(JaBtn);
    h->addWidget(NeinBtn);
    v->addLayout(h);
    connect(JaBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and closing the window reject as well, so they count as no.
    connect(NeinBtn, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace ruma::drawing
