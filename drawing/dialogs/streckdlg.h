// The stretch dialog: a factor typed as a number or as "1/2", "100:150",
// "2*3", with the system's calculator at hand when there is one.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ruma::common {
class THeftSeite;
}

namespace ruma::drawing {

class TStreckDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStreckDlg(QWidget* parent = nullptr);

    // The factor accepted by OK (1 until then).
    double factor() const { return m_factor; }

    // The calculator program the buttons start; empty hides both buttons.
    void setCalculator(const QString& program);
    // The first calculator of the usual desktops found on the PATH.
    static QString FindCalculator();

    // Messages go through here, so tests can answer them.
    std::function<void(const QString& text)> showError;

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* CalcBtn;
    QPushButton* ClipBtn;
    common::THeftSeite* BeispielSeite;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

signals:
    void helpRequested(int context);

private:
    void OKBtnClick();
    void CalcBtnClick();
    void ClipBtnClick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    double m_factor = 1;
    QString m_calculator;
};

}  // namespace ruma::drawing
