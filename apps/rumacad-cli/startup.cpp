#include "startup.h"

#include "messages.h"
#include "programinput.h"
#include "common/programfolder.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settingsfile.h"
#include "script/programfile.h"

#include <QString>
#include <ostream>

namespace ruma::cli {

using namespace ruma::script;

int StartUp(const std::string& home, const std::string& language, ProgramContext& context, std::ostream& err)
{
    const common::ProgramFolderChoice choice = common::ResolveProgramFolderChoice(home);
    context.folder = choice.folder;
    if (!choice.warning.empty())
        err << "rumacad-cli: " << choice.warning << "\n";
    const std::string store = context.folder + "rumacad-fl.abs";
    if (!common::OpenTranslations(QString::fromStdString(store))) {
        if (!choice.warning.empty())
            return 2;  // the folder's sentence above says what is missing
        err << "rumacad-cli: "
            << OneLine(common::MissingTranslationsMessage(QString::fromStdString(store)).toStdString()) << "\n";
        return 2;
    }
    // The settings give the language of the vocabulary, as RumaCAD reads
    // them at start; without a settings file it is "de".
    machine::SettingsReadOptions so;
    so.programFolder = context.folder;
    machine::ReadSettings(so);
    context.language = !language.empty() ? language : machine::Settings().Language;
    CommandTable& table = Vocabulary();
    const std::string vocab = context.folder + "ruma-" + context.language + ".trt";
    if (const VocabularyLoad load = table.LoadCommandWords(vocab); !load) {
        // A missing file leaves the built-in words, as RumaCAD does; a
        // file that is there but unfit would change what programs mean.
        err << "rumacad-cli: " << OneLine(VocabularyWarning(vocab, load)) << "\n";
        if (load.status != VocabularyLoad::Missing)
            return 2;
    } else {
        table.LoadFileStrings(vocab);
    }
    auto cp = [](int n) { return common::Utf8ToCp1252(common::TextUtf8(n)).value_or(std::string()); };
    table.SetNumberPicture(cp(385));
    context.words.procedure = common::LowerAnsi(cp(TextProcedureWordStart));
    context.words.call = common::LowerAnsi(cp(TextCallWordStart));
    return 0;
}

}  // namespace ruma::cli
