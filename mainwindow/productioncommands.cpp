/*
 * Runs the production side of the main window: the job server, the list of received jobs, the
 * marking of finished work and the sending of a program to other cutters. Starting the server
 * remembers its group, which a retry uses again until the server is stopped. Opening a job from
 * the list records its number, files and list; after a completed cut these decide whether the
 * job's file and list entry are marked along with the editor text. Widgets, settings of the
 * session and messages are reached through the main form, which must therefore outlive this
 * object.
 */
#include "productioncommands.h"

#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/systemreason.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "environment/programenvironment.h"
#include "machine/settings.h"
#include "mainwindow/rumascriptform.h"
#include "production/jobclient.h"
#include "production/netzcutterdlg.h"
#include "production/jobservice.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"
#include "script/commandtable.h"

#include <QAction>
#include <QFileInfo>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ruma::mainwindow {

namespace {

using common::ToCp1252OrEmpty;

using common::Text;
using machine::Settings;

// The system's reason for a failed write, as a German sentence.
QString GermanReason(const std::string& why)
{
    // ReasonNotFound is the base and the classified reason the offset, so the reason texts have to
    // stay in the same order as the values of ClassifyReason.
    return Text(TextAt(TextId::ReasonNotFound, static_cast<int>(common::ClassifyReason(why))));
}

}  // namespace

ProductionCommands::ProductionCommands(TRumaScriptForm& form) : m_form(form)
{
    // The panel is the button's Qt parent and deletes it, so the destructor leaves it alone.
    m_retryBtn = new QPushButton(Text(TextId::RetryJobServer), m_form.ProduktionsPnl);
    m_retryBtn->setObjectName(QStringLiteral("AuftragsserverBtn"));
    m_retryBtn->hide();
    if (QLayout* layout = m_form.ProduktionsPnl->layout())
        layout->addWidget(m_retryBtn);
    QObject::connect(m_retryBtn, &QPushButton::clicked, &m_form, [this] { RetryJobServer(); });
}

ProductionCommands::~ProductionCommands() { StopJobServer(); }

// The retry button shows only while production is offered and no server window exists. The panel
// is 0 high when hidden, 130 with the retry button and 96 without it.
void ProductionCommands::ShowEntryPoints(bool shown)
{
    const bool retry = shown && !m_server;
    m_retryBtn->setVisible(retry);
    m_form.ProduktionItem->setVisible(shown);
    m_form.ProduktionsPnl->setFixedHeight(!shown ? 0 : retry ? 130 : 96);
    m_form.ProduktionsPnl->setVisible(shown);
}

void ProductionCommands::StartJobServer(const QString& group)
{
    // Stopping clears m_serverGroup, so the new group can only be stored afterwards.
    StopJobServer();
    m_serverGroup = group;
    RetryJobServer();
}

void ProductionCommands::RetryJobServer()
{
    // Without a group there is nothing to serve, and an existing server window means the start
    // already succeeded; a repeated call then changes nothing.
    if (m_serverGroup.isEmpty() || m_server)
        return;
    environment::ProgramEnvironment& env = m_form.Environment();
    production::JobService& jobs = env.Jobs();
    QString why;
    // A port set in jobPort wins over the one in the settings. The server window is made only
    // after a successful start, so m_server also tells whether the server runs.
    if (jobs.Start(env.JobServerConfigFor(env.JobBaseFolder(ToCp1252OrEmpty(m_serverGroup)),
                                          jobPort.value_or(Settings().JobPort), jobBindAddress),
                   &why))
        m_server = production::MakeServerForm(jobs);
    // The list stays reachable without the server: the jobs received
    // before can still be cut.
    ShowEntryPoints(true);
    if (!m_server)
        m_form.showMessage(why, common::MsgWarning, common::BtnOk);
}

void ProductionCommands::StopJobServer()
{
    // The window was made from the job service, so it goes before the service stops. JobsIfMade
    // keeps a stop from creating a service just to end it. The destructor comes through here too,
    // so the form's panel and menu item must still exist then.
    m_server.reset();
    if (production::JobService* jobs = m_form.Environment().JobsIfMade())
        jobs->Stop();
    m_serverGroup.clear();
    ShowEntryPoints(false);
}

void ProductionCommands::OpenProductionList()
{
    environment::ProgramEnvironment& env = m_form.Environment();
    production::TProduktlistenForm dlg(&m_form);
    dlg.setWindowModality(Qt::WindowModal);  // the help window stays usable
    dlg.setFolders(m_form.ProgramFolder(), QString::fromStdString(env.ProductionListFolder()), m_lastGroup);
    dlg.showHelp = [this](int context) { m_form.ShowHelp(context); };
    // A job that arrives while the list is open shows at once, whichever
    // server of this program took it.
    QObject::connect(&env.Jobs(), &production::JobService::jobHandled, &dlg, [&dlg](bool stored) {
        // The dialog is the connection's context object, so the connection ends with it and the
        // captured reference is not used later.
        if (stored)
            dlg.refresh();
    });
    const int result = dlg.exec();
    // Kept even when the dialog is cancelled, so the next opening starts with the group last
    // shown.
    m_lastGroup = dlg.group();
    if (result != QDialog::Accepted || dlg.chosenFile().isEmpty() || !QFileInfo::exists(dlg.chosenFile()))
        return;
    if (!m_form.MayReplaceProgram())
        return;
    // The job fields change only after a successful open; a refused or failed one leaves the
    // previous job in place. m_jobFile is the name the form gives the opened program, m_jobSource
    // the file picked in the list.
    if (m_form.OpenFile(dlg.chosenFile())) {
        m_listFile = dlg.listFile();
        m_jobFile = m_form.CurrentFileName();
        m_jobSource = dlg.chosenFile();
        m_jobNr = dlg.chosenNr();
    }
}

// Marks up to three places in turn: the editor text, the job's file and the entry in the
// production list. The last two need a current job number above 0. One stamp is taken at the start
// so that all of them carry the same time.
void ProductionCommands::AfterCompletedCut()
{
    if (!m_form.IsProductionWorkstation() ||
        m_form.CurrentFileName().toLower().contains(m_form.UntitledName().toLower()))
        return;
    const std::string language = Settings().Language.empty() ? "de" : Settings().Language;
    const production::StampTexts stamp = production::LocalStamp();
    // If job 12 was opened and the editor now holds a file of another name, the number drops to 0
    // and neither the job's file nor its list entry is touched.
    if (m_jobNr > 0 && m_form.CurrentFileName() != m_jobFile)
        m_jobNr = 0;
    // Has to be read before SetEditorLines puts the marked text into the editor, because it
    // decides below whether the modified flag may be cleared.
    const bool unchanged = !m_form.EditorModified();
    std::vector<std::string> lines = m_form.EditorLines();
    if (production::MarkProgramDone(lines, language, stamp))
        m_form.SetEditorLines(lines, true);
    if (m_jobNr <= 0)
        return;
    auto failed = [this](TextId text, const QString& file, const std::string& why) {
        m_form.showMessage(Text(text).replace(QStringLiteral("%1"), file) + QStringLiteral("\r\n") + GermanReason(why),
                           common::MsgError, common::BtnOk);
    };
    // The job's file keeps the mark; the editor, when it held the file as
    // it is on disk, holds it still.
    const QString jobFile = QFileInfo::exists(m_jobFile) ? m_jobFile : m_jobSource;
    std::string why;
    switch (production::MarkProgramFileDone(jobFile.toStdString(), language, stamp, &why)) {
    case production::FileMark::Marked:
    case production::FileMark::AlreadyMarked:
        // Unsaved edits made before the cut are not in the file, so the flag is cleared only if
        // there were none.
        if (unchanged)
            m_form.ProgEdit->document()->setModified(false);
        break;
    case production::FileMark::WriteFailed: failed(TextId::JobFileNotMarked, jobFile, why); break;
    case production::FileMark::NoFile:
    case production::FileMark::NoLine: break;
    }
    // Reached even when the file could not be marked: the cut is done, and the list records that
    // independently.
    if (m_listFile.isEmpty() || !QFileInfo::exists(m_listFile))
        return;
    if (production::MarkJobProduced(m_listFile.toStdString(), m_jobNr,
                                    ToCp1252OrEmpty(m_form.CutStartChoices().operatorName), language, stamp,
                                    &why) == production::MarkResult::WriteFailed)
        failed(TextId::ProductionListNotWritten, m_listFile, why);
}

void ProductionCommands::Send()
{
    // Checked first, so that the dialog never opens without a cutter to choose.
    if (!production::NetCuttersConfigured(m_form.ProgramFolder().toStdString())) {
        m_form.showMessage(Text(TextId::SendingImpossible) + QStringLiteral("\r\n\r\n") +
                               Text(TextId::NoCuttersListed) + QStringLiteral("\r\n") + Text(TextId::SetUpCutters),
                           common::MsgWarning, common::BtnOk);
        return;
    }
    const std::string user = ToCp1252OrEmpty(m_form.User());
    production::TNetzCutterDlg dlg(m_form.DialogOwner());
    dlg.setWindowModality(Qt::WindowModal);
    dlg.showHelp = [this](int context) { m_form.ShowHelp(context); };
    // The job takes the lines from the editor, not from the file on disk, so unsaved changes are
    // included; the file name serves only to form the job name.
    dlg.setJob(user, ToCp1252OrEmpty(m_form.Group()),
               production::JobNameFor(user, ToCp1252OrEmpty(QFileInfo(m_form.CurrentFileName()).fileName())),
               m_form.EditorLines());
    dlg.setProgramFolder(m_form.ProgramFolder());
    dlg.exec();
}

}  // namespace ruma::mainwindow
