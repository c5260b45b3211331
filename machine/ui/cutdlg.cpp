/*
 * Builds a small yes/no window that stays on top and ends through done() with ResultYes or
 * ResultNo. Escape and the title bar's close button reach reject() in a QDialog, so they count as
 * no.
 */
#include "cutdlg.h"

#include "common/messagedlg.h"
#include "common/translations.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ruma::machine {

TCutDlg::TCutDlg(QWidget* parent) : QDialog(parent)
{
    using common::Text;
    setWindowTitle(Text(TextId::CropCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Label1 = new QLabel(Text(TextId::CropQuestion), this);
    SpeedButton1 = new QPushButton(Text(TextId::CropYes), this);
    SpeedButton2 = new QPushButton(Text(TextId::CropNo), this);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { done(common::ResultYes); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { done(common::ResultNo); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TCutDlg::reject() { done(common::ResultNo); }

// Centres the dialog anew each time it is shown. With a work area of 1920 x 1040 at the origin and
// a dialog of 200 x 100, the centres are (959, 519) and (99, 49), so it moves to (860, 470).
void TCutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace ruma::machine
