// The main window's production entry points: the job server while the
// workstation is the production workstation, the production list, the
// marking after a completed cut, and sending to a networked cutter.
#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

namespace ruma::production {
class TServerForm;
}

namespace ruma::mainwindow {

class TRumaScriptForm;

class ProductionCommands {
public:
    explicit ProductionCommands(TRumaScriptForm& form);
    ~ProductionCommands();

    // Creates the job server for the own group (job base folder KsrPath +
    // group) and shows the production list entry points.
    void StartJobServer(const QString& group);
    // Ends listening and hides the entry points again.
    void StopJobServer();
    bool JobServerRunning() const { return m_server != nullptr; }
    production::TServerForm* ServerForm() const { return m_server.get(); }

    // The production list; on OK an existing chosen job is opened and
    // becomes the job a completed cut marks.
    void OpenProductionList();
    // After a completed cut: the "fertig" mark on the program's first line
    // and the job's list entry, on the production workstation only. The
    // entry is marked only while the editor holds the job's own file: a
    // program opened by other means forgets the job.
    void AfterCompletedCut();
    // The sending dialog (or the warning that no cutters are set up).
    void Send();

    // The operator's name recorded in the list's producer column.
    QString operatorName;
    // Where the job server listens (tests use port 0 on loopback).
    std::uint16_t jobPort = 8090;
    std::string jobBindAddress;
    QString listFile() const { return m_listFile; }
    long jobNr() const { return m_jobNr; }

private:
    TRumaScriptForm& m_form;
    std::unique_ptr<production::TServerForm> m_server;
    QString m_lastGroup;  // the group the production list showed last
    QString m_listFile;   // the list of the job loaded from it
    QString m_jobFile;    // the job's program file
    long m_jobNr = 0;
};

}  // namespace ruma::mainwindow
