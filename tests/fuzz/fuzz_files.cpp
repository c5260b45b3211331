// Feeds arbitrary bytes to the readers of files that users hand to
// RumaCAD: the settings file, program files and Lintra exports.
#include "machine/settingsfile.h"
#include "script/programfile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// A program folder with a material list, so the material lookup runs too.
const std::string& Folder()
{
    // Runs on the first call alone, so one folder serves each input of the process.
    static const std::string folder = [] {
        // mkdtemp replaces the six X in place, so it needs a writable string, not a literal.
        std::string tmpl = (fs::temp_directory_path() / "ruma-fuzz-XXXXXX").string();
        std::string dir = ::mkdtemp(tmpl.data());
        // The unnamed stream closes at the end of this statement, so the list is on disk before
        // the path is returned. Binary mode keeps \r\n and the single byte E4 as written.
        std::ofstream(dir + "/werkstoffe.lst", std::ios::binary)
            << "Werkstoff;St\xE4rke;Schneidetempo;Code\r\nStyropor;10 mm;12 mm/s;1\r\nStyrodur;20 mm;8,5;2\r\n";
        // The slash at the end lets callers append a name directly, as in Folder() + "docs".
        return dir + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ruma::machine::SettingsReadOptions so;
    so.programFolder = Folder();
    so.materialListName = "werkstoffe.lst";
    so.folders = ruma::common::PlaceholderFolders{Folder() + "docs", Folder() + "shared", Folder() + "mnt"};
    ruma::machine::TSettings settings;
    ruma::machine::ReadSettingsText(settings, bytes, so);

    ruma::script::ProgramLoadOptions lo;
    // The choosing bytes stay part of the program text: one starting with 'a' (0x61) loads as
    // "en", with 'b' (0x62) as "de". The size tests come first, so empty input is not indexed.
    lo.currentLanguage = size > 0 && (data[0] & 1) ? "en" : "de";
    lo.vocabularyFolder = RUMA_DATA_DIR;
    ruma::script::LoadedProgram program = ruma::script::LoadProgramText(bytes, size > 1 && (data[1] & 1), lo);
    if (program.message == ruma::TextId::None) {
        ruma::script::ShiftProgram(program.lines, 1.5, -2.25);
        (void)ruma::script::LastPoint(program.lines);
        ruma::script::SaveOptions save;
        (void)ruma::script::AddSaveHeaders(program.lines, "/tmp/x.rmp", save);
    }

    (void)ruma::script::ImportLintraText(bytes);
    return 0;
}
