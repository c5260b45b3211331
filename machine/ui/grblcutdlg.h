// The window of a cut on a G-code controller: the progress along the path,
// the effective feed, the position and the time left from the controller's
// status reports, the pause and stop buttons and the operator's keys. The
// stream runs on the window's thread from a 10 ms timer; the window closes
// when the stream has ended, however it ends.
#pragma once
#include "machine/gcode/grblcutmodel.h"

#include <QDialog>
#include <optional>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace ruma::machine {

struct TSettings;

class TGrblCutDlg : public QDialog {
    Q_OBJECT
public:
    // The line must be open; it stays the caller's.
    TGrblCutDlg(const GcodeProgram& program, GrblLine& line, int lineFd, GrblStreamOptions options, double programFeed,
                QWidget* parent = nullptr);
    ~TGrblCutDlg() override;

    GrblEnd End() const { return m_stream.End(); }
    const GrblStream& Stream() const { return m_stream; }
    // After every status report (the drawing window paints the path with it).
    void setProgressSink(std::function<void(const GrblStream&)> sink) { m_progress = std::move(sink); }
    void Request(GrblRequest r);

    QLabel* StatusLbl;
    QLabel* FeedLbl;
    QLabel* PositionLbl;
    QLabel* TimeLbl;
    QProgressBar* ProgressBar1;
    QPushButton* PauseBtn;
    QPushButton* StopBtn;

public slots:
    void reject() override;  // Escape and the window's close stop the cut

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Step();
    void Show();

    const GcodeProgram& m_program;
    GrblLine& m_line;
    int m_fd;
    GrblStream m_stream;
    double m_programFeed;
    QTimer* m_timer;
    bool m_started = false;
    bool m_lineFailed = false;
    std::function<void(const GrblStream&)> m_progress;
};

// The cut of a program (absolute lines with "anhalten", Windows-1252) on the
// G-code controller of the settings: written as G-code, the device opened,
// the window shown until the cut ends; the reason of any other end shown
// with showError. Nothing when it did not start.
// progress, when given, hears of every status report.
std::optional<GrblEnd> CutOnGcodeController(const std::vector<std::string>& program, const TSettings& settings,
                                            QWidget* parent, const std::function<void(const QString&)>& showError,
                                            const std::function<void(const GrblStream&)>& progress = {});
// The home run of the settings' G-code controller in the same window.
std::optional<GrblEnd> HomeOnGcodeController(const TSettings& settings, QWidget* parent,
                                             const std::function<void(const QString&)>& showError);

}  // namespace ruma::machine
