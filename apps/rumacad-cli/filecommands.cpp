// settings, open, save, import-lintra, translate, shift: the settings file
// and program files as the editor reads and writes them.
#include "commands.h"

#include "jsonout.h"
#include "messages.h"
#include "programinput.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "machine/portaccess.h"
#include "machine/settingsfile.h"

#include <cmath>
#include <ostream>

namespace ruma::cli {

using namespace ruma::script;

namespace {

// Opens a program as the editor does; false (and the reason printed)
// when it cannot be read.
bool OpenFile(const std::string& path, const ProgramContext& context, OpenResult& r, std::ostream& err)
{
    // OpenFile is the shared way in for the open and save commands. It prints its own message in
    // each failing case, so callers only turn false into exit status 2.
    ProgramLoadOptions lo;
    lo.currentLanguage = context.language;
    lo.vocabularyFolder = context.folder;
    r = OpenProgram(path, lo);
    if (r.ok) {
        if (!r.program.missingVocabulary.empty()) {
            // The warning names the vocabulary that could not be used and is printed whether or
            // not the command goes on.
            err << "rumacad-cli: " << OneLine(VocabularyWarning(r.program.missingVocabulary, r.program.vocabulary))
                << "\n";
            // Only the status Missing lets the command continue with the program as read. With
            // another status the function returns false although r.ok is true, so callers must
            // test the return value and not r.ok.
            if (r.program.vocabulary.status != VocabularyLoad::Missing)
                return false;
        }
        return true;
    }
    ReadError(err, r.message, path, r.reason);
    return false;
}

}  // namespace

// Reads the settings into a local TSettings and prints them as name=value lines in a fixed order.
// Nothing is printed to out when the read fails; the status is then the one FileError returns.
int RunSettingsCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    const std::string settingsFile = args.Value("--file");
    machine::TSettings s;
    machine::SettingsReadOptions so;
    // Only one of the two places is filled: with --file the program folder stays empty, without it
    // the context's folder is used and settingsFile is empty.
    so.programFolder = settingsFile.empty() ? context.folder : std::string();
    so.settingsFile = settingsFile;
    so.commandLineArg = args.Value("--arg");
    machine::SettingsReadResult r = machine::ReadSettings(s, so);
    if (!r.ok())
        return FileError(err, Said(r.message, {r.file, r.reason}));
    // Paths are file-system names already; the other texts are Windows-1252.
    auto path = [&](const char* name, const std::string& v) { out << name << '=' << v << '\n'; };
    // Converts from Windows-1252 on the way out. Sending a path through this one instead would
    // encode its non-ASCII characters a second time.
    auto text = [&](const char* name, const std::string& v) { out << name << '=' << Utf8(v) << '\n'; };
    // Integer fields pass through double too and still print without a fraction: 300 gives "300"
    // and 0.5 gives "0.5". A value that is not finite prints as "null".
    auto num = [&](const char* name, double v) { out << name << '=' << JsonNumber(v) << '\n'; };
    auto flag = [&](const char* name, bool v) { out << name << '=' << (v ? 1 : 0) << '\n'; };
    path("DataPath", s.DataPath);
    path("Project", s.Project);
    // The printed names are the interface here and need not match the fields: BaseIndex is shown
    // as PortIndex, and further down LptBase as PortAddress and LptUnknown as PortUnknown.
    num("PortIndex", s.BaseIndex);
    num("StepX", s.StepX);
    num("StepY", s.StepY);
    num("CutSpeed", s.CutSpeed);
    num("RampSteps", s.RampSteps);
    num("StartSpeedPercent", s.StartSpeedPercent);
    num("EmergencyInput", s.EmergencyInput);
    num("EndSwitchMode", s.EndSwitchMode);
    num("MachineWidth", s.MachineWidth);
    num("MachineHeight", s.MachineHeight);
    flag("PathSelection", s.PathSelection);
    num("ZoomFactor", s.ZoomFactor);
    text("Material", s.Material);
    path("KsrPath", s.KsrPath);
    path("TrkPath", s.TrkPath);
    // The two type enums go through ToNumber and print as numbers, whereas PortAccess below prints
    // as a name.
    num("MachineType", machine::ToNumber(s.MachineType));
    num("InterfaceType", machine::ToNumber(s.InterfaceType));
    flag("SwapAxes", s.SwapAxes);
    flag("InvertX", s.InvertX);
    flag("InvertY", s.InvertY);
    num("WireBitMask", s.WireBitMask);
    num("SnapDistance", s.SnapDistance);
    num("GridSpacing", s.GridSpacing);
    flag("AnimatedCursor", s.AnimatedCursor);
    text("NetCutter", s.NetCutter);
    flag("DrawingEnabled", s.DrawingEnabled);
    flag("GroupProtection", s.GroupProtection);
    num("ProgMode", s.ProgMode);
    num("PointSize", s.PointSize);
    num("MaxSpeed", s.MaxSpeed);
    text("Language", s.Language);
    flag("ProductionMode", s.ProductionMode);
    num("ComPort", s.ComPort);
    flag("Checkered", s.Checkered);
    num("ScreenMaxX", s.ScreenMaxX);
    num("ScreenMaxY", s.ScreenMaxY);
    text("PortAccess", std::string(machine::PortAccessName(s.PortAccess)));
    num("MinStepPeriod", s.MinStepPeriod);
    path("ProgramFolder", s.ProgramFolder);
    path("SettingsPath", s.SettingsPath);
    num("PortAddress", s.LptBase);
    flag("PortUnknown", s.LptUnknown);
    flag("EndSwitchesInMotion", s.EndSwitchesInMotion);
    flag("HomeSwitches", s.HomeSwitches);
    num("MaterialIndex", s.MaterialIndex);
    text("MaterialName", s.MaterialName);
    num("MinSpeed", s.MinSpeed);
    num("CardBase", s.CardBase);
    num("UartBase", s.UartBase);
    return 0;
}

// Prints the program as OpenFile leaves it. The file name is taken from positional[0] without a
// count check, so the caller must have made sure it is there.
int RunOpenCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    OpenResult r;
    if (!OpenFile(args.positional[0], context, r, err))
        return 2;
    PrintLines(out, r.program.lines, args.Has("--raw"));
    return 0;
}

// Opens positional[0] and writes it to positional[1] under the given user, group and picture. User
// and group are checked before a file is opened, so a usage error leaves the target alone.
int RunSaveCommand(const CommandArgs& args, const ProgramContext& context, std::ostream&, std::ostream& err)
{
    SaveOptions so;
    so.language = context.language;
    // The conversion yields no value when a character has no Windows-1252 form: "ü" converts, a
    // Cyrillic letter does not. Both results must be tested before they are dereferenced below.
    auto user = common::Utf8ToCp1252(args.Value("--user"));
    auto group = common::Utf8ToCp1252(args.Value("--group"));
    if (!user || !group)
        return Usage(err, "user and group must be Windows-1252 text");
    so.user = *user;
    so.group = *group;
    so.picture = args.Value("--picture");
    so.untitledPictureName = Vocabulary().defaultPictureName;
    OpenResult r;
    // The source is read completely into r before the target is written, and a failure here
    // returns before SaveProgram is reached.
    if (!OpenFile(args.positional[0], context, r, err))
        return 2;
    const std::string& target = args.positional[1];
    SaveResult saved = SaveProgram(target, r.program.lines, so);
    if (!saved.ok)
        return FileError(err, Said(saved.message, {target, saved.reason}));
    // A skipped picture line is not a failure. The program itself has been saved, so this only
    // adds a note and the status stays 0.
    if (saved.pictureLineSkipped)
        err << "rumacad-cli: the picture path " << saved.picturePath
            << " has no Windows-1252 form; the program was saved without a picture line\n";
    return 0;
}

// Prints the imported lines, or sorts the failure by its message. A file whose content is refused
// returns 1 here, while trouble with the file itself gets its status from FileError.
int RunImportLintraCommand(const CommandArgs& args, const ProgramContext&, std::ostream& out, std::ostream& err)
{
    const std::string& file = args.positional[0];
    LintraImport r = ImportLintra(file, Vocabulary());
    if (r.ok) {
        PrintLines(out, r.lines, args.Has("--raw"));
        return 0;
    }
    switch (r.message) {
    case TextId::LintraOutOfRange:
        err << "rumacad-cli: " << Said(r.message, {std::to_string(r.badLine)}) << "\n";
        return 1;
    case TextId::LintraNothing: err << "rumacad-cli: " << Said(r.message, {file}) << "\n"; return 1;
    case TextId::ProgramTooLarge:
        // The shift turns bytes into whole mebibytes for the message; a limit of 8388608 bytes
        // would read as 8.
        return FileError(err, Said(r.message, {file, std::to_string(kMaxProgramBytes >> 20)}));
    // Messages without a case of their own are reported as an unreadable program, with the
    // importer's reason attached.
    default: return FileError(err, Said(TextId::ProgramUnreadable, {file, r.reason}));
    }
}

int RunTranslateCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    // The translation changes the lines held by the ProgramInput in place; t only tells how it
    // went. That is why in.Lines() is printed afterwards, and only once t.ok has been tested.
    TranslateResult t = TranslateProgram(in.Lines(), args.Value("--from"), args.Value("--to"), context.folder);
    if (!t.ok)
        return FileError(err, VocabularyWarning(t.missingFile, t.vocabulary));
    PrintLines(out, in.Lines(), args.Has("--raw"));
    return 0;
}

// Moves the program by the two distances in positional[1] and positional[2]. Both are checked
// after the file is read but before a line is changed.
int RunShiftCommand(const CommandArgs& args, const ProgramContext& context, std::ostream& out, std::ostream& err)
{
    ProgramInput in(context, err);
    if (!in.Read(args.positional[0], false))
        return 2;
    double d[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // The finite test keeps infinities and NaN away from ShiftProgram, where they would spoil
        // the coordinates they are added to.
        if (!ParseNumber(common::DecimalPoint(args.positional[1 + i]), d[i]) || !std::isfinite(d[i]))
            return Usage(err, "shift needs two numbers, not " + args.positional[1 + i]);
    }
    if (int bad = ShiftProgram(in.Lines(), d[0], d[1], Vocabulary()); bad >= 0) {
        err << bad + 1 << ":1:0: " << Message(TextId::NotFinite, {std::to_string(bad + 1)}) << '\n';
        return 1;
    }
    PrintLines(out, in.Lines(), args.Has("--raw"));
    return 0;
}

}  // namespace ruma::cli
