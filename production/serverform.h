// The job server's window: the last job received and a text viewer. It owns
// the job server and lives out of sight above the top edge of the screen
// while the workstation is the production workstation.
#pragma once
#include "production/jobserver.h"

#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ruma::production {

class TServerForm : public QWidget {
    Q_OBJECT
public:
    explicit TServerForm(QWidget* parent = nullptr);
    ~TServerForm() override;

    // Starts listening with the configuration; false with a German sentence
    // saying that the job server could not start and why.
    bool startServer(JobServerConfig config, QString* error);
    JobServer* server() const { return m_server.get(); }

    QLabel* BenutzerLbl;
    QLabel* GruppenLbl;
    QLabel* DateiLbl;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;

    // Asks for a file to show; replaceable for tests.
    std::function<QString()> chooseFile;

signals:
    // On the main thread, after the job is stored or refused.
    void jobHandled(bool stored, const QString& user, const QString& group, const QString& file);

private:
    void ShowJob(const JobEvent& e);
    void SpeedButton1Click();

    std::unique_ptr<JobServer> m_server;
};

// The job server of the production workstation: the job base folder is
// KsrPath + the machine group (lower case, so that it is the folder the
// production list form reads), listening on the port of the settings
// (8090 unless a workshop chose another) on every address. The form is
// shown above the screen. Nothing on failure, with the German sentence.
// bindAddress is for tests.
std::unique_ptr<TServerForm> StartJobServer(const std::string& ownGroup, QString* error,
                                            std::uint16_t port = kJobPort, const std::string& bindAddress = {});

}  // namespace ruma::production
