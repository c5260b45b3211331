// Asks whether the picture is cropped to the rectangle just drawn.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace ruma::drawing {

class TCutDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCutDlg(QWidget* parent = nullptr);
    QLabel* Label1;
    QPushButton *JaBtn, *NeinBtn;
};

}  // namespace ruma::drawing
