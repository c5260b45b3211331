/*
 * Asks for a whole-number offset in X and Y. The two spin boxes hold the values themselves, and
 * dx() and dy() read them on demand, so there is no stored copy to keep in step. The event filter
 * sits in front of both boxes: it drops characters that cannot belong to an offset and turns Enter
 * in X into a step to Y.
 */
#include "drawing/dialogs/versatzdlg.h"

#include "common/helpkey.h"
#include "common/fields.h"
#include "common/heftseite.h"
#include "common/translations.h"
#include "drawing/programtransform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

TVersatzDlg::TVersatzDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(TextId::MoveCaption));
    std::string notes;
    // Joins the three notes from the last to the first, n = 2, 1, 0, which needs their ids to
    // follow one another.
    for (int n = 2; n >= 0; --n) {
        const std::string t = Text(TextAt(TextId::MoveNoteFirst, n)).toStdString();
        notes = notes.empty() ? t : common::JoinText(t, notes);
    }
    HinweisSeite = new common::THeftSeite(this);
    HinweisSeite->setObjectName(QStringLiteral("HinweisSeite"));
    HinweisSeite->setTitle(Text(TextId::MoveNoteHeading));
    HinweisSeite->setText(QString::fromStdString(notes));
    HinweisSeite->setMinimumSize(380, 200);

    // Limits are symmetric around zero, so 300 allows -300 to 300. The filter is installed here,
    // so a box made another way would accept keys unfiltered.
    auto spin = [this](int limit, const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(-limit, limit);
        s->setValue(0);
        s->installEventFilter(this);
        return s;
    };
    xEd = spin(300, "xEd");
    yEd = spin(200, "yEd");
    xLbl = new QLabel(QStringLiteral("X:"), this);
    yLbl = new QLabel(QStringLiteral("Y:"), this);
    xUnitLbl = new QLabel(Text(TextId::MillimetreUnit), this);
    yUnitLbl = new QLabel(Text(TextId::MillimetreUnit), this);
    OKBtn = new QPushButton(Text(TextId::DialogOk), this);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    HelpBtn = new QPushButton(Text(TextId::DialogHelp), this);

    auto* fields = new QGridLayout;
    fields->addWidget(xLbl, 0, 0);
    fields->addWidget(xEd, 0, 1);
    fields->addWidget(xUnitLbl, 0, 2);
    fields->addWidget(yLbl, 1, 0);
    fields->addWidget(yEd, 1, 1);
    fields->addWidget(yUnitLbl, 1, 2);
    fields->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HinweisSeite, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    OKBtn->setDefault(true);
    // OK needs no check of its own, since the spin boxes keep their values within range.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(920); });
    xEd->setFocus();
}

// Still returns the entered value after Cancel; the dialog's result tells whether it counts.
int TVersatzDlg::dx() const { return xEd->value(); }
int TVersatzDlg::dy() const { return yEd->value(); }

bool TVersatzDlg::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == xEd || watched == yEd) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == xEd && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The typed text is turned into the value before the focus leaves. Returning true
            // afterwards keeps Enter from reaching the default button, which would close the
            // dialog before Y is entered. In Y, Enter passes on and confirms.
            xEd->interpretText();
            yEd->setFocus();
            yEd->selectAll();
            return true;
        }
        // Control characters lie below 0x20 and pass; one refused character drops the whole key
        // press.
        for (QChar c : key->text())
            if (c.unicode() >= 0x20 && (c.unicode() > 0x7f || !IsOffsetKey(static_cast<char>(c.unicode()))))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ruma::drawing
