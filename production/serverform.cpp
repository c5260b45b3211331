#include "serverform.h"

#include "common/filedialogs.h"
#include "common/fileio.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "production/usergroups.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace ruma::production {

namespace {

// "Text (*.a;*.b)|*.a;*.b|..." as the file dialogs of the translation table
// write their filters, in Qt's form.
QString QtFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString label = parts[i];
        label = label.left(label.indexOf(QLatin1Char('('))).trimmed();
        filters << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

TServerForm::TServerForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("ServerForm");
    setFixedSize(420, 300);
    BenutzerLbl = new QLabel(this);
    GruppenLbl = new QLabel(this);
    DateiLbl = new QLabel(this);
    BenutzerLbl->setGeometry(8, 8, 404, 18);
    GruppenLbl->setGeometry(8, 28, 404, 18);
    DateiLbl->setGeometry(8, 48, 404, 18);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 72, 404, 184);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(common::Text(240));
    SpeedButton1 = new QPushButton(common::Text(241), this);
    SpeedButton1->setGeometry(8, 264, 160, 28);
    BenutzerLbl->setObjectName("BenutzerLbl");
    GruppenLbl->setObjectName("GruppenLbl");
    DateiLbl->setObjectName("DateiLbl");
    Memo1->setObjectName("Memo1");
    SpeedButton1->setObjectName("SpeedButton1");
    chooseFile = [this] {
        return common::ChooseOpenFile(this, QString(), QString(), QtFilter(common::Text(239)), QStringLiteral("ksr"));
    };
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

TServerForm::~TServerForm()
{
    // Listening ends before the labels it writes to go away.
    if (m_server)
        m_server->Stop();
}

bool TServerForm::startServer(JobServerConfig config, QString* error)
{
    QPointer<TServerForm> self(this);
    const std::uint16_t port = config.port;
    m_server = std::make_unique<JobServer>(std::move(config), [self](const JobEvent& e) {
        // The labels belong to the main thread; the event travels there.
        if (self)
            QMetaObject::invokeMethod(
                self, [self, e] { if (self) self->ShowJob(e); }, Qt::QueuedConnection);
    });
    std::string why;
    if (!m_server->Start(&why)) {
        // The operator reads a sentence of ours, not the system's English.
        const int sysError = m_server->startError();
        m_server.reset();
        if (error)
        {
            QString text = common::Text(StartFailureText(sysError)).arg(port);
            *error = text.contains(QLatin1String("%2")) ? text.arg(sysError) : text;
        }
        return false;
    }
    return true;
}

void TServerForm::ShowJob(const JobEvent& e)
{
    if (e.refusal == JobRefusal::ClosedEarly)
        return;
    const QString user = QString::fromStdString(common::Cp1252ToUtf8(e.user));
    const QString group = QString::fromStdString(common::Cp1252ToUtf8(e.group));
    const QString file = QString::fromStdString(common::Cp1252ToUtf8(e.jobName));
    if (e.stored) {
        BenutzerLbl->setText(user);
        GruppenLbl->setText(group);
        DateiLbl->setText(file);
    }
    emit jobHandled(e.stored, user, group, file);
}

void TServerForm::SpeedButton1Click()
{
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return;
    const common::FileBytes f = common::ReadWholeFile(path.toStdString(), 16u << 20);
    Memo1->setPlainText(f.ok() ? QString::fromStdString(common::Cp1252ToUtf8(f.bytes))
                               : QString::fromStdString(path.toStdString() + ": " + f.reason));
}

std::unique_ptr<TServerForm> StartJobServer(const std::string& ownGroup, QString* error, std::uint16_t port,
                                            const std::string& bindAddress)
{
    JobServerConfig cfg;
    cfg.port = port;
    cfg.bindAddress = bindAddress;
    LoadReplyTexts(cfg);
    cfg.computerName = LocalComputerName();
    std::string base = machine::Settings().KsrPath;
    if (!base.empty() && base.back() != '/')
        base += '/';
    cfg.baseFolder = base + common::Cp1252ToUtf8(common::LowerAnsi(common::Trim(ownGroup))) + "/";
    const bool protection = machine::Settings().GroupProtection;
    const std::vector<std::string> groups = PermittedGroups();
    cfg.groupPermitted = [protection, groups](const std::string& g) { return IsPermittedGroup(g, protection, groups); };
    auto form = std::make_unique<TServerForm>();
    if (!form->startServer(std::move(cfg), error))
        return nullptr;
    // Out of sight: above the top edge of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form->move(screen->geometry().x() + 10, screen->geometry().y() - form->height());
    form->show();
    return form;
}

}  // namespace ruma::production
