#include "collinearmerge.h"

#include "machine/cutprogram.h"

namespace ruma::drawing {

// The cut's own merge: the drawing shows exactly the lines that are cut.
std::vector<std::string> MergeCollinearLines(const std::vector<std::string>& lines, const script::CommandTable& table)
{
    return machine::MergeCollinearLines(lines, table);
}

}  // namespace ruma::drawing
