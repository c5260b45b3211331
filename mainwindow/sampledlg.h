// The sample dialog: lists the ".ksr" programs of the samples folder by
// name; OK only while the name field holds one of them.
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ruma::mainwindow {

class TSampleDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSampleDlg(const QString& samplesFolder, QWidget* parent = nullptr);
    // The chosen name as listed (its own case); empty until OK.
    QString chosenName() const;
    int count() const;

    QLabel* Label1;
    QListWidget* ListBox1;
    QLineEdit* NameEd;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

signals:
    void helpRequested(int context);

private:
    void nameChanged();
    QStringList m_names;
};

}  // namespace ruma::mainwindow
