// The job server's window: the last job received and a text viewer. It only
// watches the job server (the application owns it) and lives out of sight
// above the top edge of the screen while the server runs.
#pragma once
#include "production/jobservice.h"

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
    explicit TServerForm(JobService& service, QWidget* parent = nullptr);
    ~TServerForm() override;

    JobServer* server() const { return m_service.server(); }

    QLabel* BenutzerLbl;
    QLabel* GruppenLbl;
    QLabel* DateiLbl;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;

    // Asks for a file to show; replaceable for tests.
    std::function<QString()> chooseFile;

signals:
    // On the main thread, after the job is stored or refused and shown.
    void jobHandled(bool stored, const QString& user, const QString& group, const QString& file);

private:
    void ShowJob(bool stored, const QString& user, const QString& group, const QString& file);
    void SpeedButton1Click();

    JobService& m_service;
};

// The form of a running job server, made but not shown.
std::unique_ptr<TServerForm> MakeServerForm(JobService& service);

}  // namespace ruma::production
