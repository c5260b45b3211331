/*
 * Joins the stop button and the closing of the window into one signal, stopRequested, and leaves
 * both the stopping and the hiding to whoever receives it.
 */
#include "homerundlg.h"

#include "common/translations.h"
#include "machine/machineerror.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruma::drawing {

THomeRunDlg::THomeRunDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HomeRunDlg"));
    setWindowTitle(common::Text(TextId::ToZeroPointItem));
    auto* layout = new QVBoxLayout(this);
    InfoLbl = new QLabel(common::Text(TextId::HomeRunning), this);
    InfoLbl->setObjectName(QStringLiteral("InfoLbl"));
    InfoLbl->setWordWrap(true);
    InfoLbl->setMinimumWidth(260);
    StopBtn = new QPushButton(common::Text(TextId::StopButton), this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    StopBtn->setMinimumHeight(40);
    layout->addWidget(InfoLbl);
    layout->addWidget(StopBtn);
    connect(StopBtn, &QPushButton::clicked, this, &THomeRunDlg::stopRequested);
}

// Escape and the title bar's close button end up here. QDialog::reject is deliberately not called,
// as it would hide the window during the run.
void THomeRunDlg::reject() { emit stopRequested(); }

}  // namespace ruma::drawing
