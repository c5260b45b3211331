// The main window's machine commands: the machine menu's state, the cut
// (on the RumaCUT controller, or with the drawing window's run on the
// step-driven machines) and the home run.
#include "mainwindow/rumascriptform.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/cutprogram.h"
#include "machine/settings.h"
#include "machine/ui/grblcutdlg.h"
#include "mainwindow/machinecommands.h"
#include "mainwindow/productioncommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace ruma::mainwindow {

using common::Text;
using machine::Settings;

void TRumaScriptForm::UpdateMachineButtons()
{
    MachineMenu->setEnabled(true);
    const bool machine = MachineMenuAvailable(Settings());
    HomeBtn->setEnabled(false);
    CutterBtn->setEnabled(false);
    StartItem->setEnabled(machine);
    HomeItem->setEnabled(machine);
    KerfCalibrationItem->setEnabled(machine);
    MachineMenu->setEnabled(machine);
}

void TRumaScriptForm::StartCut()
{
    if (Settings().MachineType == machine::MachineKind::GcodeController) {
        StartGcodeCut();
        return;
    }
    const bool controller = m_controller && Settings().MachineType == machine::MachineKind::Controller;
    if (controller && m_controller->MachineBusy()) {
        showMessage(Text(TextId::MachineBusy), common::MsgWarning, common::BtnOk);
        return;
    }
    // The editor keeps its text; the controller gets the absolute program.
    const QPalette normal = ProgEdit->palette();
    QPalette grey = normal;
    grey.setColor(QPalette::Base, QColor(211, 211, 211));
    grey.setColor(QPalette::Text, QColor(192, 192, 192));
    ProgEdit->setPalette(grey);
    std::vector<std::string> prepared;
    if (PrepareEditorProgram(prepared) && m_drawing) {
        if (controller && !m_controller->ControllerPresent()) {
            showMessage(Text(TextId::ControllerNotFound), common::MsgWarning, common::BtnOk);
        } else if (const std::vector<std::string> absolute = m_drawing->ToAbsolute(prepared);
                   ConfirmWorkArea(absolute) && askCutStart(absolute)) {
            // The controller cuts by itself; the step-driven machines move
            // with the drawing window's run, which shows the path as it goes.
            // The drawing window cuts the prepared program, so that an
            // "anhalten" (which has no absolute form) still pauses the run.
            const bool completed =
                controller ? m_controller->Cut(absolute) : m_drawing->CutProgram(Request(prepared, false));
            if (completed)
                m_production->AfterCompletedCut();
        }
    }
    ProgEdit->setPalette(normal);
    ProgEdit->setFocus();
    UpdateButtons();
}

bool TRumaScriptForm::ConfirmWorkArea(const std::vector<std::string>& program)
{
    // Asked before the start dialog: the operator should not set up block
    // and wire for a path the machine cannot cut.
    const QString question = QString::fromStdString(machine::WorkAreaQuestion(program));
    return question.isEmpty() || common::ShowMessageDlg(question, common::MsgQuestion, common::BtnYes | common::BtnNo,
                                                        DialogOwner(), common::BtnNo) == common::ResultYes;
}

void TRumaScriptForm::GoHome()
{
    if (Settings().MachineType == machine::MachineKind::GcodeController && Settings().ProductionMode) {
        machine::HomeOnGcodeController(Settings(), DialogOwner(), [this](const QString& text) {
            showMessage(text, common::MsgWarning, common::BtnOk);
        });
        return;
    }
    if (IsControllerWorkstation(Settings()) && m_controller) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = m_controller->ControllerPresent() && m_controller->Home();
        QApplication::restoreOverrideCursor();
        if (!ok)
            showMessage(Text(TextId::ControllerNotFound), common::MsgWarning, common::BtnOk);
        return;
    }
    if (m_drawing && MachineMenuAvailable(Settings()))
        m_drawing->GoHome();
}

}  // namespace ruma::mainwindow
