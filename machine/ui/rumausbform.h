// The RumaCUT tester window: every operation of the controller link as a
// button, the program memo that goes to the controller, and the info memo
// with the replies. It lives off screen and owns the link that other parts
// use through it.
#pragma once
#include "machine/controllerlink.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace ruma::machine {

class TRumaUSBForm : public QWidget, public ControllerLinkObserver {
    Q_OBJECT
public:
    // The window works the caller's link and shows what it reports; the link
    // belongs to the application (tests pass one on a fake line) and must
    // outlive the window.
    explicit TRumaUSBForm(ControllerLink& link, QWidget* parent = nullptr);
    ~TRumaUSBForm() override;

    ControllerLink& Link() { return *m_link; }

    // The link's work starts with the window, which is hidden until the
    // user calls it and hidden again when the user is done with it.
    void StartService();
    void HideTester();
    void ShowTester();
    void ToggleTester();
    bool TesterShown() const { return isVisible(); }
    // Free mode: the close button closes the window (caption 280); otherwise
    // it moves it off screen (caption 301).
    void SetFreeMode(bool free);

    // How warnings are shown; the system's message dialog unless replaced.
    void setErrorSink(std::function<void(const QString&)> sink) { m_showError = std::move(sink); }
    // Chooses the program file for "..."; an open dialog in the program
    // folder unless replaced.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }

    // The program memo as Windows-1252 lines, and a file loaded into it.
    std::vector<std::string> ProgramLines() const;
    bool LoadProgramFile(const QString& path);

    QLabel* TitelLbl;
    QLabel* StatusLbl;
    QPushButton* OpenComBtn;
    QPushButton* SendPingBtn;
    QPushButton* GetInfoBtn;
    QPushButton* NullpunktBtn;
    QPushButton* TestprogrammBtn;
    QLabel* TempoCaptionLbl;
    QSpinBox* TempoEd;
    QLabel* EinheitLbl;
    QPushButton* TempoBtn;
    QPushButton* TempoLesenBtn;
    QLabel* TempoLbl;
    QPushButton* StartBtn;
    QPushButton* StopBtn;
    QPushButton* SendenBtn;
    QLineEdit* DateiEd;
    QPushButton* DateiBtn;
    QPushButton* BufferBtn;
    QPushButton* SchliessenBtn;
    QLabel* ProgrammLbl;
    QPlainTextEdit* ProgrammMemo;
    QLabel* InfoLbl;
    QPlainTextEdit* InfoMemo;
    QGroupBox* TestPnl;  // hidden test cuts along 0, 45, 90, 270 and 315 degrees
    QTimer* SuchTimer;   // the search 500 ms after the service starts

public slots:
    void OpenComBtnClick();
    void SendPingBtnClick();
    void GetInfoBtnClick();
    void NullpunktBtnClick();
    void TestprogrammBtnClick();
    void TempoBtnClick();
    void TempoLesenBtnClick();
    void StartBtnClick();
    void StopBtnClick();
    void SendenBtnClick();
    void DateiBtnClick();
    void BufferBtnClick();
    void SchliessenBtnClick();
    void TestCutClick(int code);
    void SuchTimerTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    void LinkStatus(const std::string& text) override;
    void ControllerNotFound() override;
    void ProgramNormalised(const std::vector<std::string>& lines) override;
    void SpeedSet(int tenthsMmPerS) override;

private:
    void Build();
    void Info(const QString& line);
    QString ByteList(int first, int count, const std::uint8_t* bytes) const;
    void Warn(const LinkResult& r);

    ControllerLink* m_link;
    std::function<void(const QString&)> m_showError;
    std::function<QString()> m_chooseFile;
    bool m_free = false;
};

}  // namespace ruma::machine
