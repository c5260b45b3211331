#include "controllercut.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "cutmessagedlg.h"
#include "machine/cutprogram.h"
#include "machine/machineerror.h"
#include "machine/settings.h"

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
    // A path beyond the working area would drive the wire into the frame.
    if (options.checkArea) {
        const QString question =
            QString::fromStdString(WorkAreaQuestion(program, options.areaWidth, options.areaHeight));
        if (!question.isEmpty() &&
            !(options.askOutsideArea
                  ? options.askOutsideArea(question)
                  : common::ShowMessageDlg(question, common::MsgQuestion, common::BtnYes | common::BtnNo,
                                           options.parent, common::BtnNo) == common::ResultYes))
            return std::nullopt;
    }
    if (LinkResult r = link.SendProgram(program); !r.ok()) {
        show(QString::fromStdString(LinkMessage(r)));
        return std::nullopt;
    }
    const int total = link.ProgramLength();
    if (total < 0) {
        show(QString::fromStdString(LinkMessage(total == -1 ? LinkResult{TextId::LinkSilent, {}}
                                                            : LinkResult{TextId::LinkImplausible, {"?"}})));
        return std::nullopt;
    }
    // An empty program would close the dialog at once and be taken for a
    // finished cut.
    if (total == 0) {
        show(common::Text(TextId::NothingToCut));
        return std::nullopt;
    }
    // The count was checked after the transfer; another one now is a
    // damaged reply.
    const std::vector<ProgramRecord> records = PrepareTransfer(program).records;
    if (static_cast<std::size_t>(total) != records.size()) {
        show(QString::fromStdString(LinkMessage({TextId::LinkImplausible, {std::to_string(total)}})));
        return std::nullopt;
    }
    // The machine's pace bounds how far a reading may have come.
    const int speed = link.ReadSpeed();
    TCutMessageDlg dlg(link, options.parent);
    dlg.SetTotal(total);
    if (speed > 0)
        dlg.SetPace(RecordStartsMm(records), speed / 10.0);
    // Without a speed the time to go follows the pace the records come at.
    dlg.SetFollow(FollowPath(program, true), speed > 0 ? speed / 10.0 : 0);
    if (options.onFollow)
        dlg.onFollow = options.onFollow;
    if (options.showError)
        dlg.setErrorSink(options.showError);
    if (options.runDialog)
        options.runDialog(dlg);
    else
        dlg.exec();
    return dlg.Outcome();
}

}  // namespace ruma::machine
