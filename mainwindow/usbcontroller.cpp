#include "usbcontroller.h"

#include "machine/controllerlink.h"
#include "machine/kerfcut.h"
#include "machine/settings.h"
#include "machine/serialtransport.h"
#include "machine/ui/controllercut.h"
#include "machine/ui/rumausbform.h"
#include "startwizard/linkmachine.h"

namespace ruma::mainwindow {

UsbController::UsbController(QWidget* parent) : m_parent(parent) {}

UsbController::~UsbController()
{
    m_startMachine.reset();
    delete m_form;
}

startwizard::WizardMachine& UsbController::StartMachine()
{
    if (!m_startMachine)
        m_startMachine = std::make_unique<startwizard::LinkWizardMachine>(Link());
    return *m_startMachine;
}

machine::ControllerLink& UsbController::Link()
{
    // The tester window is there, hidden, from the first use of the link,
    // so that it shows every search and exchange once it is called.
    Form();
    return *m_link;
}

machine::TRumaUSBForm& UsbController::Form()
{
    if (!m_link)
        m_link = std::make_unique<machine::ControllerLink>(std::make_unique<machine::SerialTransport>(),
                                                           std::make_unique<machine::EventLoopClock>());
    if (!m_form) {
        m_form = new machine::TRumaUSBForm(*m_link, m_parent);
        m_form->StartService();
    }
    return *m_form;
}

bool UsbController::MachineBusy()
{
    // Nothing to ask while no link has been opened: a machine that was never
    // found is not working on anything of ours.
    return m_link && m_link->IsOpen() && m_link->MachineBusy();
}

bool UsbController::ControllerPresent() { return Link().ControllerPresent() > 0; }

void UsbController::ToggleTester() { Form().ToggleTester(); }

void UsbController::PrepareTester() { Form(); }

bool UsbController::Home() { return ControllerPresent() && Link().ControllerHome(); }

bool UsbController::Cut(const std::vector<std::string>& program)
{
    if (!ControllerPresent())
        return false;
    machine::ControllerCutOptions o;
    o.parent = dialogOwner ? dialogOwner() : m_parent;
    // The main window and the drawing window ask before the start wizard.
    o.checkArea = false;
    o.onFollow = followCut;
    // The wire path when the start dialog switched compensation on.
    auto outcome = machine::CutOnController(Link(), machine::LinesForCut(program, machine::Settings()), o);
    return outcome && *outcome == machine::CutProgress::Outcome::Completed;
}

}  // namespace ruma::mainwindow
