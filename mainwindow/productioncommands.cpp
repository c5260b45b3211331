#include "productioncommands.h"

#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/rumascriptform.h"
#include "mainwindow/texts.h"
#include "production/jobclient.h"
#include "production/netzcutterdlg.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"
#include "script/commandtable.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>

namespace ruma::mainwindow {

namespace {

using common::ToCp1252OrEmpty;

using common::Text;
using machine::Settings;


}  // namespace

ProductionCommands::ProductionCommands(TRumaScriptForm& form) : m_form(form) {}

ProductionCommands::~ProductionCommands() { StopJobServer(); }

void ProductionCommands::StartJobServer(const QString& group)
{
    StopJobServer();
    QString why;
    m_server = production::StartJobServer(ToCp1252OrEmpty(group), &why, jobPort, jobBindAddress);
    if (!m_server) {
        m_form.showMessage(Text(933).replace(QStringLiteral("%1"), why), common::MsgWarning, common::BtnOk);
        return;
    }
    m_form.ProduktionItem->setVisible(true);
    m_form.ProduktionsPnl->setVisible(true);
    m_form.ProduktionsPnl->setFixedHeight(96);
}

void ProductionCommands::StopJobServer()
{
    m_server.reset();
    m_form.ProduktionItem->setVisible(false);
    m_form.ProduktionsPnl->setFixedHeight(0);
    m_form.ProduktionsPnl->setVisible(false);
}

void ProductionCommands::OpenProductionList()
{
    std::string folder = Settings().KsrPath;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += Settings().Language == "de" ? "maschine/" : "machine/";
    production::TProduktlistenForm dlg(&m_form);
    dlg.setWindowModality(Qt::WindowModal);  // the help window stays usable
    dlg.setFolders(m_form.ProgramFolder(), QString::fromStdString(folder), m_lastGroup);
    dlg.showHelp = [this](int context) { m_form.ShowHelp(context); };
    const int result = dlg.exec();
    m_lastGroup = dlg.group();
    if (result != QDialog::Accepted || dlg.chosenFile().isEmpty() || !QFileInfo::exists(dlg.chosenFile()))
        return;
    if (!m_form.MayReplaceProgram())
        return;
    if (m_form.OpenFile(dlg.chosenFile())) {
        m_listFile = dlg.listFile();
        m_jobFile = m_form.CurrentFileName();
        m_jobNr = dlg.chosenNr();
    }
}

void ProductionCommands::AfterCompletedCut()
{
    if (!m_form.IsProductionWorkstation() || m_form.CurrentFileName().toLower().contains(m_form.UntitledName().toLower()))
        return;
    const std::string language = Settings().Language.empty() ? "de" : Settings().Language;
    const production::StampTexts stamp = production::LocalStamp();
    std::vector<std::string> lines = m_form.EditorLines();
    if (production::MarkProgramDone(lines, language, stamp))
        m_form.SetEditorLines(lines, true);
    if (m_jobNr > 0 && m_form.CurrentFileName() != m_jobFile)
        m_jobNr = 0;
    if (m_jobNr <= 0 || m_listFile.isEmpty() || !QFileInfo::exists(m_listFile))
        return;
    std::string why;
    if (production::MarkJobProduced(m_listFile.toStdString(), m_jobNr, ToCp1252OrEmpty(operatorName), language,
                                    stamp, &why) ==
        production::MarkResult::WriteFailed)
        m_form.showMessage(Text(934).replace(QStringLiteral("%1"), m_listFile) + QStringLiteral("\r\n") +
                               QString::fromStdString(why),
                           common::MsgError, common::BtnOk);
}

void ProductionCommands::Send()
{
    if (!production::NetCuttersConfigured(m_form.ProgramFolder().toStdString())) {
        m_form.showMessage(Text(TextSendingImpossible) + QStringLiteral("\r\n\r\n") + Text(TextNoCuttersListed) +
                               QStringLiteral("\r\n") + Text(TextSetUpCutters),
                           common::MsgWarning, common::BtnOk);
        return;
    }
    const std::string user = ToCp1252OrEmpty(m_form.User());
    production::TNetzCutterDlg dlg(m_form.DialogOwner());
    dlg.setWindowModality(Qt::WindowModal);
    dlg.showHelp = [this](int context) { m_form.ShowHelp(context); };
    dlg.setJob(user, ToCp1252OrEmpty(m_form.Group()),
               production::JobNameFor(user, ToCp1252OrEmpty(QFileInfo(m_form.CurrentFileName()).fileName())),
               m_form.EditorLines());
    dlg.setProgramFolder(m_form.ProgramFolder());
    dlg.exec();
}

}  // namespace ruma::mainwindow
