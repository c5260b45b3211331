#include "jobservice.h"

#include "common/textcodec.h"
#include "common/translations.h"

namespace ruma::production {

JobService::JobService(QObject* parent) : QObject(parent) {}

// The server's threads end before the object their reports are queued on.
JobService::~JobService() { Stop(); }

bool JobService::Start(JobServerConfig config, QString* error)
{
    Stop();
    const std::uint16_t port = config.port;
    // The observer runs on the server's threads: each event travels to this
    // object's thread. Queued calls still pending when the object goes are
    // dropped with it, and Stop has joined the threads before that.
    m_server = std::make_unique<JobServer>(std::move(config), [this](const JobEvent& e) {
        QMetaObject::invokeMethod(
            this, [this, e] { Report(e); }, Qt::QueuedConnection);
    });
    std::string why;
    if (!m_server->Start(&why)) {
        // The operator reads a sentence of ours, not the system's English.
        const int sysError = m_server->startError();
        m_server.reset();
        if (error) {
            const QString text = common::Text(StartFailureText(sysError)).arg(port);
            *error = text.contains(QLatin1String("%2")) ? text.arg(sysError) : text;
        }
        return false;
    }
    return true;
}

void JobService::Stop()
{
    if (m_server)
        m_server->Stop();
    m_server.reset();
}

void JobService::Report(const JobEvent& e)
{
    if (e.refusal == JobRefusal::ClosedEarly)
        return;
    emit jobHandled(e.stored, QString::fromStdString(common::Cp1252ToUtf8(e.user)),
                    QString::fromStdString(common::Cp1252ToUtf8(e.group)),
                    QString::fromStdString(common::Cp1252ToUtf8(e.jobName)));
}

}  // namespace ruma::production
