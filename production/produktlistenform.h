// The production list form: the operator picks a group, sees its list and
// chooses a job to load into the editor.
#pragma once
#include "production/productionlist.h"

#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ruma::production {

class TProduktlistenForm : public QDialog {
    Q_OBJECT
public:
    explicit TProduktlistenForm(QWidget* parent = nullptr);

    // Inputs: the program folder (group list), the machine folder (KsrPath +
    // "maschine/" or "machine/") and the group shown last time (or empty).
    void setFolders(const QString& programFolder, const QString& machineFolder, const QString& lastGroup);

    // Outputs.
    QString chosenFile() const { return m_chosenFile; }  // local path, empty if none
    long chosenNr() const { return m_chosenNr; }
    QString listFile() const { return m_listFile; }  // the list shown, empty if none
    QString group() const { return m_group; }

    // Loads the list of a group (also for tests).
    void loadGroup(const QString& group);
    // Reads the list on display again (a job has arrived); the chosen job
    // stays chosen.
    void refresh();
    const ListTable& table() const { return m_table; }

    QLabel* Label1;
    QLabel* GruppenLbl;
    QPushButton* SpeedButton2;  // opens the group panel
    QTableWidget* DatenGrid;
    QPushButton* SpeedButton1;  // take the selected job
    QPushButton* SpeedButton3;  // cancel
    QPushButton* HelpBtn;
    QFrame* GruppenListenPnl;
    QLabel* Panel9;  // the group panel's title
    QListWidget* GruppenLst;
    QPushButton* OKBtn;
    QPushButton* AbbrechenBtn;

    std::function<void(int context)> showHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowGroupPanel();
    void TakeGroup();
    void LoadList(const QString& path);
    void FitColumns();
    void ChooseJob();

    QString m_programFolder, m_machineFolder;
    QString m_chosenFile, m_listFile, m_group;
    long m_chosenNr = 0;
    ListTable m_table;
};

}  // namespace ruma::production
