// The job server as a program with an event loop holds it: the application
// owns it, the main window starts and stops it at login, and every window
// that cares (the server form, an open production list) only listens to it.
#pragma once
#include "production/jobserver.h"

#include <QObject>
#include <QString>
#include <memory>

namespace ruma::production {

class JobService : public QObject {
    Q_OBJECT
public:
    explicit JobService(QObject* parent = nullptr);
    ~JobService() override;

    // Starts listening with the configuration (a server running before is
    // stopped first). False with a German sentence saying that the job server
    // could not start and why. Main thread only, as are Stop and the signal.
    bool Start(JobServerConfig config, QString* error);
    void Stop();
    bool Running() const { return m_server != nullptr; }
    JobServer* server() const { return m_server.get(); }

signals:
    // After a job is stored or refused (names as received, in UTF-8); a
    // sender that hung up before its job was whole is not reported.
    void jobHandled(bool stored, const QString& user, const QString& group, const QString& file);

private:
    void Report(const JobEvent& e);

    std::unique_ptr<JobServer> m_server;
};

}  // namespace ruma::production
