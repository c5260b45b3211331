// The start wizard TStartForm: the checklist before a cut on the production
// workstation with the RumaCUT controller. Its rules live in
// StartWizardModel; the window shows the model and feeds it with clicks.
#pragma once
#include "startwizard/startwizardmodel.h"

#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace ruma::common {
class THeftSeite;
}

namespace ruma::startwizard {

class TStartForm : public QDialog {
    Q_OBJECT
public:
    // Opening: the caller's inputs, the program folder (material list and
    // "bitmaps/"), and the controller (null without one).
    TStartForm(const StartWizardModel::Inputs& in, const QString& programFolder, WizardMachine* machine,
               QWidget* parent = nullptr);
    ~TStartForm() override;

    // What the caller takes after OK.
    int speed() const { return m_model->Speed(); }
    QString operatorName() const;
    QString materialName() const;
    int materialRow() const { return m_model->MaterialRow(); }
    double kerf() const { return m_model->KerfInUse(); }
    bool compensateKerf() const { return m_model->CompensateKerf() && m_model->KerfInUse() > 0; }
    bool keepInner() const { return m_model->KeepInner(); }
    const StartWizardModel& model() const { return *m_model; }

    // The drawing window's speed display, when the cut runs there.
    void setDrawingSpeedDisplay(std::function<void(const QString&)> show);
    // Help context 3210; the help button is hidden without it.
    void setHelp(std::function<void(int)> showHelp);
    // How messages are shown; the system's message dialog unless replaced.
    std::function<void(const QString&, int kind)> showMessage;

    // The step controls, named as in the design.
    std::array<QToolButton*, StartWizardModel::kSteps> chkImg{};  // chk7img, chk1img .. chk6img by step
    std::array<QPushButton*, StartWizardModel::kSteps> chkLbl{};
    QStackedWidget* Notebook1;
    QLabel* BildImg;
    QLineEdit* NameEd;
    QLabel *BreitenLbl, *HoehenLbl;
    QToolButton *BuegelBildBtn, *ArmBildBtn;
    QPushButton* SpeedButton1;  // base position
    QTableWidget* werkstoffgrid;
    QLabel* TempoLbl;
    QToolButton *SpinUpBtn, *SpinDownBtn;  // SpinButton1
    QCheckBox* feinCbx;
    QLineEdit* FugenEd;  // the chosen material's kerf points
    QPushButton* FugenSpeichernBtn;
    QLabel* FugenHinweisLbl;
    QLabel *laengenLbl, *geschwlbl, *ZeitLbl;
    QLabel* FugeLbl;      // the kerf in use
    QCheckBox* FugeCbx;   // compensation on
    QCheckBox* InnenCbx;  // the kerf inwards (KeepInner)
    QPushButton *StartBtn, *CancelBtn, *HelpBtn;

private:
    void Refresh();
    void ShowPicture(const QString& file);
    void AfterClick(bool changed);
    void CellSelected(int row);
    void FillGrid(const MaterialList& list);
    void SaveKerfPoints();
    QString Picture(int step) const;

    std::unique_ptr<StartWizardModel> m_model;
    QString m_folder;
    std::function<void(int)> m_help;
    std::function<void(const QString&)> m_drawingSpeed;
    std::array<class common::THeftSeite*, StartWizardModel::kSteps> m_notes{};
    QPixmap m_boxIcon, m_checkIcon;
    int m_lastPage = -1;
    int m_kerfRowShown = -1;  // the row whose points the kerf field holds
    bool m_filling = false;
};

}  // namespace ruma::startwizard
