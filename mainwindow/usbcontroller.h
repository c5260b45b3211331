// The RumaCUT controller behind the main window's controller port: the
// tester form owns the link and is created when first needed.
#pragma once
#include "mainwindow/collaborators.h"
#include "startwizard/startwizardmodel.h"

#include <QPointer>
#include <memory>

class QWidget;

namespace ruma::machine {
class TRumaUSBForm;
}

namespace ruma::mainwindow {

class UsbController : public ControllerAccess {
public:
    explicit UsbController(QWidget* parent = nullptr) : m_parent(parent) {}
    ~UsbController() override;
    bool MachineBusy() override;
    bool ControllerPresent() override;
    void ToggleTester() override;
    bool Home() override;
    bool Cut(const std::vector<std::string>& program) override;
    // The start dialogs' speed and material commands on the same link.
    startwizard::WizardMachine& StartMachine();

private:
    machine::TRumaUSBForm& Form();
    QWidget* m_parent;
    QPointer<machine::TRumaUSBForm> m_form;
    std::unique_ptr<startwizard::WizardMachine> m_startMachine;
};

}  // namespace ruma::mainwindow
