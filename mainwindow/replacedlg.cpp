/*
 * Builds the dialog and turns a click on either replace button into one signal that carries the
 * fields as they stand at that moment. The dialog changes no text itself, and it does not close
 * after a request, so the user can go on with other words until Cancel rejects it.
 */
#include "mainwindow/replacedlg.h"

#include "common/translations.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruma::mainwindow {

using common::Text;

TReplaceDlg::TReplaceDlg(const QString& search, QWidget* parent) : QDialog(parent)
{
    // The title reuses the menu entry's text without the " ..." that marks an entry opening a
    // dialog.
    setWindowTitle(Text(TextId::SearchReplaceItem).remove(QStringLiteral(" ...")));
    SearchEd = new QLineEdit(search, this);
    ReplaceEd = new QLineEdit(this);
    MatchCaseBox = new QCheckBox(Text(TextId::ReplaceMatchCase), this);
    WholeWordBox = new QCheckBox(Text(TextId::ReplaceWholeWords), this);
    ReplaceBtn = new QPushButton(Text(TextId::ReplaceButton), this);
    ReplaceAllBtn = new QPushButton(Text(TextId::ReplaceAllButton), this);
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    // Given the dialog as parent, the layout becomes its layout; the widgets are children of the
    // dialog and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(TextId::ReplaceFindLabel), this));
    layout->addWidget(SearchEd);
    layout->addWidget(new QLabel(Text(TextId::ReplaceWithLabel), this));
    layout->addWidget(ReplaceEd);
    layout->addWidget(MatchCaseBox);
    layout->addWidget(WholeWordBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ReplaceBtn);
    buttons->addWidget(ReplaceAllBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // Both replace buttons replace every occurrence in the whole text.
    auto request = [this] {
        emit replaceRequested(SearchEd->text(), ReplaceEd->text(), MatchCaseBox->isChecked(),
                              WholeWordBox->isChecked());
    };
    connect(ReplaceBtn, &QPushButton::clicked, this, request);
    connect(ReplaceAllBtn, &QPushButton::clicked, this, request);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace ruma::mainwindow
