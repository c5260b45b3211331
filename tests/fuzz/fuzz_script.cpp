// Feeds arbitrary bytes as a program through check, loop expansion, a run
// and the rewrites: none of them may crash, hang or read out of bounds.
#include "common/inifile.h"
#include "script/interpreter.h"
#include "script/parser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ruma::script;
    static CommandTable table;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = ruma::common::SplitLines(text);

    // The unchecked path: the lines as they stand reach the interpreter.
    {
        table.SetProcedureNames(CollectProcedureNames(lines, table));
        TProg prog(table);
        prog.MaxCommands = 20000;
        for (const auto& l : lines)
            prog.AddLine(l);
        Interpreter interp(DefaultView(), table);
        interp.RunSilently(prog);
        interp.ComputeExtents();
        interp.TotalLength();
        for (auto& l : lines) {
            std::string copy = l;
            ExpandLineLoops(copy, table);
            ConvertLine(l, true, table);
        }
    }

    PreparedProgram p = PrepareProgram(lines, table);
    if (!p.ok())
        return 0;
    TProg prog(table);
    prog.MaxCommands = 20000;
    for (const auto& l : p.lines)
        prog.AddLine(l);
    Interpreter interp(DefaultView(), table);
    interp.RunSilently(prog);
    TProg copy(table);
    copy.Assign(prog);
    interp.ToAbsolute(copy);
    return 0;
}
