// Shown while the machine runs home: what it does and a button that stops
// it. The run itself is followed by the drawing window.
#pragma once
#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

namespace ruma::drawing {

class THomeRunDlg : public QDialog {
    Q_OBJECT
public:
    explicit THomeRunDlg(QWidget* parent = nullptr);
    QLabel* InfoLbl;
    QLabel* RestLbl;
    QPushButton* StopBtn;
    // The way still to go (mm), or nothing: the machine looks for its switches.
    void ShowRemaining(std::optional<double> mm);

signals:
    void stopRequested();

protected:
    // Closing the window stops the run as the button does; the window goes
    // when the run has ended.
    void reject() override;
};

}  // namespace ruma::drawing
