// The sending dialog: choose a networked cutter from netcut.lst, send the
// editor's program to its job server and watch the transfer; the same
// dialog edits netcut.lst.
#pragma once
#include "production/jobclient.h"
#include "production/netcutlist.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace ruma::production {

class TNetzCutterDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNetzCutterDlg(QWidget* parent = nullptr);
    ~TNetzCutterDlg() override;

    // Inputs: user, group, job name and the program's lines (Windows-1252).
    void setJob(const std::string& user, const std::string& group, const std::string& jobName,
                const std::vector<std::string>& lines);
    // The folder of netcut.lst; reads it and builds the machine buttons.
    void setProgramFolder(const QString& folder);
    // For tests: the port of the job servers (8090) and shorter pauses.
    void setPort(std::uint16_t port) { m_port = port; }
    void setPauses(int connectMs, int greetingMs, int lineMs);
    void setLimits(const JobClientLimits& limits) { m_limits = limits; }

    const NetCutterChoice& choice() const { return m_choice; }
    bool sending() const { return m_sending; }

    QPushButton* MaschinenBtn;
    QPushButton* SendBtn;
    QPushButton* HelpBtn;
    QPushButton* QuitBtn;
    QStackedWidget* Notebook1;
    QPushButton* mbtn[kMaxCutterButtons];  // m1btn..m4btn
    QLabel* mlbl[kMaxCutterButtons];       // m1lbl..m4lbl
    QLabel* comp1lbl;
    QLabel* Label1;
    QLabel* comp2lbl;
    QLabel* ipLbl;
    QPlainTextEdit* Messagememo;
    QPlainTextEdit* ProgMemo;
    QPlainTextEdit* Memo1;

    std::function<void(const QString& text)> showError;
    std::function<void(int context)> showHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildButtons();
    void ApplyChoice();
    void MachineClick(int tag);
    void MaschinenBtnClick();
    void SendBtnClick();
    // Runs work on a worker thread; the window stays responsive meanwhile.
    template <typename T>
    T InBackground(std::function<T()> work);
    // Waits ms with the window responsive; false when the dialog closes.
    bool Pause(int ms);

    NetCutterChoice m_choice;
    QString m_listPath;
    std::string m_user, m_group, m_job;
    std::vector<std::string> m_lines;
    std::string m_address[kMaxCutterButtons];
    std::uint16_t m_port = kJobPort;
    int m_connectPause = 1000, m_greetingPause = 1000, m_linePause = 50;
    JobClientLimits m_limits;
    JobClient* m_client = nullptr;  // while a transfer runs
    bool m_sending = false;
    bool m_closing = false;
};

}  // namespace ruma::production
