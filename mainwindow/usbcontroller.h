// The RumaCUT controller as the main window uses it. The application owns the
// link on the serial port; the tester window, created hidden with the
// link, only shows what the link reports and offers its own commands.
#pragma once
#include "drawing/windowlink.h"
#include "startwizard/startwizardmodel.h"

#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

namespace ruma::machine {
class ControllerLink;
class TRumaUSBForm;
}  // namespace ruma::machine

namespace ruma::mainwindow {

using drawing::ControllerAccess;

class UsbController : public ControllerAccess {
public:
    explicit UsbController(QWidget* parent = nullptr);
    ~UsbController() override;
    bool MachineBusy() override;
    bool ControllerPresent() override;
    void ToggleTester() override;
    void PrepareTester() override;
    bool Home() override;
    bool Cut(const std::vector<std::string>& program) override;
    // The start dialogs' speed and material commands on the same link.
    startwizard::WizardMachine& StartMachine();
    // The window the cut's progress dialog stands over, asked at each cut:
    // the window the user looks at, so that the stop button is in view.
    std::function<QWidget*()> dialogOwner;

private:
    machine::ControllerLink& Link();
    machine::TRumaUSBForm& Form();
    QWidget* m_parent;
    std::unique_ptr<machine::ControllerLink> m_link;
    QPointer<machine::TRumaUSBForm> m_form;
    std::unique_ptr<startwizard::WizardMachine> m_startMachine;
};

}  // namespace ruma::mainwindow
