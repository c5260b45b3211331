#include "controllercut.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "cutmessagedlg.h"

namespace ruma::machine {

std::optional<CutProgress::Outcome> CutOnController(ControllerLink& link, const std::vector<std::string>& program,
                                                    const ControllerCutOptions& options)
{
    auto show = [&](const QString& text) {
        if (options.showError)
            options.showError(text);
        else
            common::ShowMessageDlg(text, common::MsgWarning, common::BtnOk, options.parent);
    };
    if (LinkResult r = link.SendProgram(program); !r.ok()) {
        show(QString::fromStdString(LinkMessage(r)));
        return std::nullopt;
    }
    const int total = link.ProgramLength();
    // An empty program would close the dialog at once and be taken for a
    // finished cut.
    if (total <= 0) {
        show(common::Text(TextEmptyCut));
        return std::nullopt;
    }
    TCutMessageDlg dlg(link, options.parent);
    dlg.SetTotal(total);
    if (options.showError)
        dlg.setErrorSink(options.showError);
    if (options.runDialog)
        options.runDialog(dlg);
    else
        dlg.exec();
    return dlg.Outcome();
}

}  // namespace ruma::machine
