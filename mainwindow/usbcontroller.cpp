#include "usbcontroller.h"

#include "machine/controllerlink.h"
#include "machine/ui/controllercut.h"
#include "machine/ui/rumausbform.h"
#include "startwizard/linkmachine.h"

namespace ruma::mainwindow {

UsbController::~UsbController()
{
    m_startMachine.reset();
    delete m_form;
}

startwizard::WizardMachine& UsbController::StartMachine()
{
    if (!m_startMachine)
        m_startMachine = std::make_unique<startwizard::LinkWizardMachine>(Form().Link());
    return *m_startMachine;
}

machine::TRumaUSBForm& UsbController::Form()
{
    if (!m_form) {
        m_form = new machine::TRumaUSBForm(m_parent);
        m_form->setWindowFlag(Qt::Tool);
        m_form->MoveOffScreen();
        m_form->show();
    }
    return *m_form;
}

bool UsbController::MachineBusy()
{
    // Nothing to ask while no link has been opened: a machine that was never
    // found is not working on anything of ours.
    return m_form && m_form->Link().IsOpen() && m_form->Link().MachineBusy();
}

bool UsbController::ControllerPresent() { return Form().Link().ControllerPresent() > 0; }

void UsbController::ToggleTester() { Form().ToggleOnScreen(); }

bool UsbController::Home() { return ControllerPresent() && Form().Link().ControllerHome(); }

bool UsbController::Cut(const std::vector<std::string>& program)
{
    if (!ControllerPresent())
        return false;
    machine::ControllerCutOptions o;
    o.parent = m_parent;
    auto outcome = machine::CutOnController(Form().Link(), program, o);
    return outcome && *outcome == machine::CutProgress::Outcome::Completed;
}

}  // namespace ruma::mainwindow
