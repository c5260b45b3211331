// The wizard's and the start dialog's machine on the RumaCUT controller link.
#pragma once
#include "machine/controllerlink.h"
#include "startwizard/startwizardmodel.h"

namespace ruma::startwizard {

class LinkWizardMachine : public WizardMachine {
public:
    explicit LinkWizardMachine(machine::ControllerLink& link) : m_link(link) {}
    // Sending is fire and forget, as the buttons are pressed: a value the
    // controller did not acknowledge is replaced by the next change.
    void SendSpeed(int tenthsMmPerS) override { m_link.SetSpeed(tenthsMmPerS); }
    void SendMaterialValue(std::uint8_t value) override { m_link.SetMaterialValue(value); }
    bool Home() override { return m_link.ControllerPresent() > 0 && m_link.ControllerHome(); }

private:
    machine::ControllerLink& m_link;
};

}  // namespace ruma::startwizard
