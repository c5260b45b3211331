// The yes/no question the drawing window asks when the frame for cropping
// the background picture has been drawn.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace ruma::machine {

// Its modal result is common::ResultYes or common::ResultNo.
class TCutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCutDlg(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* SpeedButton1;  // yes
    QPushButton* SpeedButton2;  // no

public slots:
    void reject() override;  // closing the window answers no

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace ruma::machine
