#include "startup.h"

#include "messages.h"
#include "programinput.h"
#include "environment/programenvironment.h"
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
    context.environment = std::make_shared<environment::ProgramEnvironment>(home);
    environment::ProgramEnvironment& env = *context.environment;
    context.folder = env.Folder();
    if (!env.FolderWarning().empty())
        err << "rumacad-cli: " << env.FolderWarning() << "\n";
    if (!env.OpenTextStore()) {
        // The folder's sentence above says what is missing, else the store's.
        if (env.FolderWarning().empty())
            err << "rumacad-cli: " << OneLine(env.StoreFailure().toStdString()) << "\n";
        return 2;
    }
    // The settings give the language of the vocabulary, as RumaCAD reads
    // them at start; without a settings file it is "de".
    env.ReadSettings();
    context.language = !language.empty() ? language : machine::Settings().Language;
    const environment::VocabularySetup vocabulary = env.LoadVocabulary(context.language);
    if (!vocabulary.load) {
        // A missing file leaves the built-in words, as RumaCAD does; a
        // file that is there but unfit would change what programs mean.
        err << "rumacad-cli: " << OneLine(VocabularyWarning(vocabulary.file, vocabulary.load)) << "\n";
        if (vocabulary.load.status != VocabularyLoad::Missing)
            return 2;
    }
    context.words = vocabulary.words;
    return 0;
}

}  // namespace ruma::cli
