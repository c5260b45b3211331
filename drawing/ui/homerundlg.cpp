/*
 * Builds the window shown during a home run and passes the wish to stop on as a signal. The button
 * and reject() both emit stopRequested without closing the window, and ShowRemaining replaces the
 * text of the lower label.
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
    RestLbl = new QLabel(this);
    RestLbl->setObjectName(QStringLiteral("RestLbl"));
    QFont big = RestLbl->font();
    big.setBold(true);
    // Multiplying first matters in whole numbers: 9 * 5 / 4 gives 11, while 5 / 4 alone would be
    // 1.
    big.setPointSize(big.pointSize() * 5 / 4);
    RestLbl->setFont(big);
    StopBtn = new QPushButton(common::Text(TextId::StopButton), this);
    StopBtn->setObjectName(QStringLiteral("StopBtn"));
    StopBtn->setMinimumHeight(40);
    layout->addWidget(InfoLbl);
    layout->addWidget(RestLbl);
    layout->addWidget(StopBtn);
    connect(StopBtn, &QPushButton::clicked, this, &THomeRunDlg::stopRequested);
}

void THomeRunDlg::ShowRemaining(std::optional<double> mm)
{
    // 12.34 appears as "12,3". A distance of 0 still shows as "0,0"; only an empty value selects
    // the other text.
    RestLbl->setText(mm ? common::Text(TextId::HomeRemaining)
                              .arg(QString::number(*mm, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                        : common::Text(TextId::HomeSeekingSwitch));
}

// Escape arrives here too; as the base method is not called, the dialog stays open.
void THomeRunDlg::reject() { emit stopRequested(); }

}  // namespace ruma::drawing
