// The progress dialog of a cut that the RumaCUT controller runs by itself:
// it starts the loaded program when shown, polls the record being cut every
// 250 ms and lets the operator stop the machine.
#pragma once
#include "machine/cutfollow.h"
#include "machine/cutprogress.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ruma::machine {

class TCutMessageDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCutMessageDlg(ControllerLink& link, QWidget* parent = nullptr);

    // ProgressTotal = n: the bar runs from 0 to n.
    void SetTotal(int n);
    int ProgressTotal() const { return m_progress.Total(); }
    // The path of the program (RecordStartsMm) and the machine's speed: a
    // reading that runs ahead of them cannot be true. From the start on.
    void SetPace(std::vector<double> recordStartsMm, double mmPerSecond)
    {
        m_starts = std::move(recordStartsMm);
        m_mmPerSecond = mmPerSecond;
    }
    // The path of the records (FollowPath of the program, moves only) and
    // the controller's speed: the bar then tells the share of the path's
    // length and the label the time still to go. From the start on.
    void SetFollow(std::vector<FollowElement> path, double mmPerSecond)
    {
        m_path = std::move(path);
        m_followSpeed = mmPerSecond;
    }
    const CutFollow& Follow() const { return m_follow; }
    // Told after every poll (the drawing window's cut screen).
    std::function<void(const CutFollow&)> onFollow;
    // Without production mode the dialog neither starts nor polls the
    // machine; it can only be closed. Taken from the settings at creation.
    void setProductionMode(bool on) { m_production = on; }
    // How the reason of an unfinished cut is shown; the system's message
    // dialog unless replaced.
    void setErrorSink(std::function<void(const QString&)> sink) { m_showError = std::move(sink); }

    // How the cut ended: Completed, Stopped, LinkLost or LinkFault (Running
    // while open).
    CutProgress::Outcome Outcome() const { return m_progress.State(); }

    QLabel* Label1;
    QLabel* FortschrittLbl;
    QProgressBar* ProgressBar1;
    QLabel* RestzeitLbl;
    QPushButton* StopBtn;
    QTimer* CutTimer;

public slots:
    void CutTimerTimer();
    void StopBtnClick();
    void reject() override;  // Escape stops the machine like the stop button

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish(int result);
    void ShowFollow();

    ControllerLink& m_link;
    CutProgress m_progress;
    std::vector<double> m_starts;
    double m_mmPerSecond = 0;
    std::vector<FollowElement> m_path;
    double m_followSpeed = 0;
    CutFollow m_follow;
    bool m_production = false;
    bool m_started = false;
    bool m_polling = false;
    bool m_stopAfterPoll = false;
    std::function<void(const QString&)> m_showError;
};

}  // namespace ruma::machine
