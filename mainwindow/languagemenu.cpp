/*
 * Builds a submenu of three mutually exclusive entries and keeps its check mark in step with the
 * settings file. The file is read whenever the submenu is about to open and written when an entry
 * is triggered. One index, 0 to 2, ties together the entry, its caption and the value stored for
 * it.
 */
#include "languagemenu.h"

#include "common/interfacelanguage.h"
#include "common/messagedlg.h"
#include "common/systemreason.h"
#include "common/translations.h"

#include <QActionGroup>
#include <QMenu>

namespace ruma::mainwindow {

using common::Text;

namespace {
// The order must match the captions from InterfaceLanguageAuto on and the index mapping in
// ShowChoice.
const char* const kChoices[3] = {"", "de", "en"};
}

InterfaceLanguageMenu::InterfaceLanguageMenu(QMenu* parent, std::function<QString()> settingsFile,
                                             ShowMessage showMessage)
    : QObject(parent),
      m_menu(parent->addMenu(QString())),
      m_settingsFile(std::move(settingsFile)),
      m_showMessage(std::move(showMessage))
{
    m_menu->setObjectName(QStringLiteral("InterfaceLanguageMenu"));
    auto* group = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_items[i] = m_menu->addAction(QString());
        m_items[i]->setCheckable(true);
        group->addAction(m_items[i]);
        connect(m_items[i], &QAction::triggered, this, [this, i] { Choose(i); });
    }
    // The file may have changed since the start (RumaConfig, another choice).
    connect(m_menu, &QMenu::aboutToShow, this, &InterfaceLanguageMenu::ShowChoice);
    ApplyTexts();
}

void InterfaceLanguageMenu::ApplyTexts()
{
    m_menu->setTitle(Text(TextId::InterfaceLanguageMenu));
    for (int i = 0; i < 3; ++i)
        m_items[i]->setText(Text(TextAt(TextId::InterfaceLanguageAuto, i)));
}

void InterfaceLanguageMenu::ShowChoice()
{
    const std::string choice = common::ReadLanguageSources(m_settingsFile().toStdString()).choice;
    // A stored value other than "de" or "en" checks entry 0. setChecked does not emit triggered,
    // so Choose is not run from here.
    m_items[choice == "de" ? 1 : choice == "en" ? 2 : 0]->setChecked(true);
}

void InterfaceLanguageMenu::Choose(int i)
{
    const QString file = m_settingsFile();
    std::string reason;
    if (!common::WriteInterfaceLanguageChoice(file.toStdString(), kChoices[i], &reason)) {
        const auto why = TextAt(TextId::ReasonNotFound, static_cast<int>(common::ClassifyReason(reason)));
        m_showMessage(Text(TextId::SettingsNotWritten).arg(file, Text(why)), common::MsgError, common::BtnOk);
        // Qt has already checked the clicked entry; after a failed write the mark returns to what
        // the file holds.
        ShowChoice();
        return;
    }
    m_showMessage(Text(TextId::InterfaceLanguageNextStart), common::MsgInformation, common::BtnOk);
}

}  // namespace ruma::mainwindow
