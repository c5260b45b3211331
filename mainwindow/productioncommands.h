// The main window's production entry points: starting and stopping the
// application's job server while the workstation is the production workstation, the production list, the
// marking after a completed cut, and sending to a networked cutter.
#pragma once
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPushButton;

namespace ruma::production {
class TServerForm;
}

namespace ruma::mainwindow {

class TRumaScriptForm;

class ProductionCommands {
public:
    explicit ProductionCommands(TRumaScriptForm& form);
    ~ProductionCommands();

    // Starts the application's job server for the own group (its job base
    // folder and configuration come from the program environment), shows
    // makes its form (never shown) and the production list entry points. When the
    // server cannot start the entry points stay (the jobs already received
    // can be cut), the operator is told why and the panel offers a retry.
    void StartJobServer(const QString& group);
    // Another attempt after a failed start (the panel's retry button).
    void RetryJobServer();
    // Ends listening and hides the entry points again.
    void StopJobServer();
    bool JobServerRunning() const { return m_server != nullptr; }
    // The workstation is the production workstation of this login, whether
    // its server runs or not.
    bool JobServerWanted() const { return !m_serverGroup.isEmpty(); }
    QPushButton* RetryButton() const { return m_retryBtn; }
    production::TServerForm* ServerForm() const { return m_server.get(); }

    // The production list; on OK an existing chosen job is opened and
    // becomes the job a completed cut marks.
    void OpenProductionList();
    // After a completed cut, whichever window started it: the "fertig"
    // mark on the program's first line, in the editor and in the job's file
    // (so that it survives the editor), and the job's list entry with the
    // operator the start wizard named, on the production workstation only.
    // The job is marked only while the editor holds the job's own file: a
    // program opened by other means forgets the job.
    void AfterCompletedCut();
    // The sending dialog (or the warning that no cutters are set up).
    void Send();

    // Where the job server listens: the settings' port unless a test sets
    // one (port 0 on loopback).
    std::optional<std::uint16_t> jobPort;
    std::string jobBindAddress;
    QString listFile() const { return m_listFile; }
    long jobNr() const { return m_jobNr; }

private:
    void ShowEntryPoints(bool shown);

    TRumaScriptForm& m_form;
    std::unique_ptr<production::TServerForm> m_server;
    QString m_serverGroup;  // the group the server is for; empty: none wanted
    QPointer<QPushButton> m_retryBtn;
    QString m_lastGroup;  // the group the production list showed last
    QString m_listFile;   // the list of the job loaded from it
    QString m_jobFile;    // the job's program file as the editor names it
    QString m_jobSource;  // the file the list named (an older ".ksr" job keeps its name)
    long m_jobNr = 0;
};

}  // namespace ruma::mainwindow
