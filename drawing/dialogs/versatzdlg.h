// The move dialog: whole-millimetre offsets in X and Y.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace ruma::common {
class THeftSeite;
}

namespace ruma::drawing {

class TVersatzDlg : public QDialog {
    Q_OBJECT
public:
    explicit TVersatzDlg(QWidget* parent = nullptr);

    // The current field values. They stay readable after Cancel, so a caller must look at result()
    // before using them.
    int dx() const;
    int dy() const;

    // The dialog is the parent of these widgets and deletes them.
    QSpinBox* xEd;
    QSpinBox* yEd;
    QLabel *xLbl, *yLbl, *xUnitLbl, *yUnitLbl;
    common::THeftSeite* HinweisSeite;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

signals:
    // The Help button sends context 920.
    void helpRequested(int context);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ruma::drawing
