/*
 * Lets the user pick a sample program by clicking it or typing its name. The list only writes into
 * the name field; that field's text alone decides whether OK is enabled and what chosenName()
 * returns. The names are read once, in the constructor, so a file added while the dialog is open
 * is not offered.
 */
#include "sampledlg.h"

#include "common/helpkey.h"
#include "common/translations.h"
#include "mainwindow/editorcommands.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ruma::mainwindow {

using common::Text;

TSampleDlg::TSampleDlg(const QString& samplesFolder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Text(TextId::OpenTemplateCaption));
    Label1 = new QLabel(Text(TextId::TemplateLabel), this);
    ListBox1 = new QListWidget(this);
    NameEd = new QLineEdit(this);
    OkBtn = new QPushButton(Text(TextId::DialogOk), this);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    HelpBtn = new QPushButton(Text(TextId::HelpMenu), this);
    for (const QString& n : SampleNames(samplesFolder)) {
        m_names << n;
        ListBox1->addItem(n);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1);
    layout->addWidget(NameEd);
    layout->addLayout(buttons);
    OkBtn->setDefault(true);
    // The field starts empty, so nothing is chosen yet; from here on nameChanged() alone switches
    // the button.
    OkBtn->setEnabled(false);
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { NameEd->setText(item->text()); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // setText() runs nameChanged() before it returns, so the test below already sees the
        // button's state for this item.
        NameEd->setText(item->text());
        if (OkBtn->isEnabled())
            accept();
    });
    connect(NameEd, &QLineEdit::textChanged, this, &TSampleDlg::nameChanged);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { emit helpRequested(2140); });
    resize(320, 360);
    // Centred horizontally, 240 pixels from the top of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().x() + (screen->geometry().width() - width()) / 2, screen->geometry().y() + 240);
}

void TSampleDlg::nameChanged()
{
    const QString name = NameEd->text().trimmed();
    bool listed = false;
    for (const QString& n : m_names)
        listed = listed || n.compare(name, Qt::CaseInsensitive) == 0;
    OkBtn->setEnabled(listed);
}

// Looks up the field as it stands, accepted or not, so a caller must also check the dialog's
// result. With "Kreis" listed, " kreis " gives "Kreis"; of two names differing only in case, the
// first listed wins.
QString TSampleDlg::chosenName() const
{
    const QString name = NameEd->text().trimmed();
    for (const QString& n : m_names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

int TSampleDlg::count() const { return static_cast<int>(m_names.size()); }

}  // namespace ruma::mainwindow
