/*
 * Asks for a stretch factor and hands it over only once it has been understood. Keys typed into
 * the field pass the event filter first, while text from the clipboard goes straight in, so the OK
 * handler judges the whole text again. An accepted text is stored as a number before the dialog
 * closes; a refused one leaves dialog, text and stored factor as they were. The calculator path
 * decides whether the calculator and paste buttons can be seen.
 */
#include "drawing/dialogs/streckdlg.h"

#include "common/helpkey.h"
#include "common/fields.h"
#include "common/heftseite.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/programtransform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

namespace {

// The notes of a dialog: the texts in order, each joined in front of the
// ones after it.
QString Notes(TextId first, TextId last)
{
    // Counts down over both ends of the range, so the ids from first to last must follow one
    // another without gaps. The last text is taken as it is, having nothing to be joined to yet.
    std::string text;
    for (int n = static_cast<int>(last) - static_cast<int>(first); n >= 0; --n) {
        const std::string t = Text(TextAt(first, n)).toStdString();
        text = text.empty() ? t : common::JoinText(t, text);
    }
    return QString::fromStdString(text);
}

}  // namespace

TStreckDlg::TStreckDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(TextId::StretchCaption));
    BeispielSeite = new common::THeftSeite(this);
    BeispielSeite->setObjectName(QStringLiteral("BeispielSeite"));
    BeispielSeite->setTitle(Text(TextId::StretchNoteHeading));
    BeispielSeite->setText(Notes(TextId::StretchNoteFirst, TextId::StretchNoteAngles));
    BeispielSeite->setMinimumSize(380, 200);
    Label1 = new QLabel(Text(TextId::StretchFactorLabel), this);
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    CalcBtn = new QPushButton(Text(TextId::CalculatorButton), this);
    CalcBtn->setObjectName(QStringLiteral("CalcBtn"));
    CalcBtn->setToolTip(Text(TextId::CalculatorHint));
    ClipBtn = new QPushButton(Text(TextId::PasteNumberButton), this);
    ClipBtn->setObjectName(QStringLiteral("ClipBtn"));
    ClipBtn->setToolTip(Text(TextId::PasteNumberHint));
    OKBtn = new QPushButton(Text(TextId::DialogOk), this);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    HelpBtn = new QPushButton(Text(TextId::DialogHelp), this);

    auto* field = new QHBoxLayout;
    field->addWidget(Label1);
    field->addWidget(Edit1, 1);
    field->addWidget(CalcBtn);
    field->addWidget(ClipBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BeispielSeite, 1);
    layout->addLayout(field);
    layout->addLayout(buttons);

    // Enter in the field presses this button, as the key filter lets control characters through.
    OKBtn->setDefault(true);
    Edit1->installEventFilter(this);
    Edit1->selectAll();
    Edit1->setFocus();
    connect(OKBtn, &QPushButton::clicked, this, &TStreckDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(910); });
    connect(CalcBtn, &QPushButton::clicked, this, &TStreckDlg::CalcBtnClick);
    connect(ClipBtn, &QPushButton::clicked, this, &TStreckDlg::ClipBtnClick);
    // Called without a check for empty, so a replacement must be a callable function. It is looked
    // up at the moment of an error and can be exchanged after construction.
    showError = [this](const QString& text) { common::ShowMessageDlg(text, common::MsgError, common::BtnOk, this); };
    setCalculator(FindCalculator());
}

// The order of the names is the order of preference; the result is a full path, or empty when none
// is installed.
QString TStreckDlg::FindCalculator()
{
    for (const char* name :
         {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-qt", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void TStreckDlg::setCalculator(const QString& program)
{
    m_calculator = program;
    CalcBtn->setVisible(!program.isEmpty());
    ClipBtn->setVisible(!program.isEmpty());
}

// Returning true swallows the key press before the field sees it. Arrow keys carry no text, so the
// loop has nothing to refuse. The test against 0x7f comes before the cast, so that only ASCII
// reaches IsFactorKey.
bool TStreckDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Control keys (backspace, Enter, arrows) pass; of the printable
        // characters only those of a factor.
        for (QChar c : text)
            if (c.unicode() >= 0x20 && (c.unicode() > 0x7f || !IsFactorKey(static_cast<char>(c.unicode()))))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TStreckDlg::OKBtnClick()
{
    const QString text = Edit1->text();
    const std::optional<StretchFactor> f = EvaluateFactorText(text.toStdString());
    if (!f) {
        showError(Text(TextId::FactorRefused).arg(text));
        Edit1->setFocus();
        return;
    }
    // The field shows the evaluated number from here on: "100:150" becomes "1,5000000000" with a
    // factor of 1.5. The factor is stored before accept(), so whoever reacts to the closing
    // already reads the new one.
    Edit1->setText(QString::fromStdString(f->fieldText));
    m_factor = f->factor;
    accept();
}

void TStreckDlg::CalcBtnClick()
{
    if (!QProcess::startDetached(m_calculator, {}))
        showError(Text(TextId::CalculatorNotStarted).arg(m_calculator));
}

// Replaces the whole field with at most 16 characters; a clipboard without text empties it.
// Nothing is evaluated until OK.
void TStreckDlg::ClipBtnClick()
{
    Edit1->setText(QGuiApplication::clipboard()->text().left(16));
    Edit1->setFocus();
}

}  // namespace ruma::drawing
