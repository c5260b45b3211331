// The start dialog before the main window's cut: the start wizard on the
// production workstation with the RumaCUT controller, the compact start
// dialog elsewhere. What the wizard chose (material row, operator name)
// outlives it for the next cut and the production marking.
#pragma once
#include "machine/settings.h"
#include "script/kerfoffset.h"
#include "startwizard/startwizardmodel.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace ruma::mainwindow {

struct CutStartMemory {
    int materialRow = 0;  // 0 until the wizard has been used
    QString operatorName;
    QString materialName;
};

struct CutStartSetup {
    QWidget* parent = nullptr;
    QString programFolder;                          // material list and step pictures
    startwizard::WizardMachine* machine = nullptr;  // the controller; null without one
    std::function<void(int)> help;                  // help context of the wizard's help button
    // Runs the dialog; exec() unless a test replaces it.
    std::function<int(QDialog&)> run;
    // Asks whether to cut what the wire cannot make; the message dialog unless replaced.
    std::function<bool(const QString&)> confirm;
};

// The question before a compensated cut of a program with features the
// wire cannot make (each with its size and place) or with pauses, which
// the wire path leaves out.
QString KerfFeaturesQuestion(const std::vector<script::KerfFeature>& features, double kerf, bool pausesDropped = false);

// The wizard belongs to the production workstation with the controller.
bool UsesStartWizard(const machine::TSettings& s);

// Shows the start dialog for the absolute program (its length and extents
// go to the wizard). On Start: Settings().CutSpeed is the chosen speed, the
// controller has it, memory holds the wizard's choices, Settings()'s
// KerfCompensation and CutKerf the kerf chosen, and true returns. With
// compensation on, what the wire cannot make is asked about first.
bool AskCutStart(const std::vector<std::string>& absoluteProgram, const CutStartSetup& setup, CutStartMemory& memory);

}  // namespace ruma::mainwindow
