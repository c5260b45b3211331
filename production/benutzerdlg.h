// The login dialog: user name and group, asked for at start-up and from the
// main window's user command.
#pragma once
#include "production/usergroups.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ruma::production {

class TBenutzerDlg : public QDialog {
    Q_OBJECT
public:
    enum LoginResult { LoginOk = 1, LoginAbort = 3 };

    explicit TBenutzerDlg(QWidget* parent = nullptr);

    // Fills the fields; locked fields (production workstation) only confirm.
    void setLogin(const QString& user, const QString& group, bool locked = false);
    // Presets "- noname -" and "machine", locked.
    // group: the machine group of the vocabulary ("maschine" in German),
    // so that the job server starts for the login it presets.
    void presetProduction(const QString& group = QString::fromLatin1(kProductionGroup));
    // Pixels between the top of the screen and the window (240; 10 while the
    // job server was running).
    void setTopOffset(int pixels) { m_top = pixels; }
    // The rules the group is checked with; the constructor takes those of
    // this run (GroupProtection setting, gruppen.lst).
    void setGroupRules(bool protection, std::vector<std::string> groups);
    // How an error is shown; the system's message dialog unless replaced.
    void setErrorSink(std::function<void(const QString&)> sink) { m_showError = std::move(sink); }

    // The entries, without surrounding blanks, as Windows-1252 text.
    std::string user() const;
    std::string group() const;

    QLabel* Label1;
    QLineEdit* BenutzerEd;
    QLabel* Label2;
    QLineEdit* GruppenEd;
    QPushButton* SpeedButton2;  // OK
    QPushButton* CancelBtn;

public slots:
    void done(int result) override;  // applies the closing rules
    void reject() override;          // Escape and the close box abort

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_protection = false;
    std::vector<std::string> m_groups;
    std::function<void(const QString&)> m_showError;
    int m_top = 240;
};

}  // namespace ruma::production
