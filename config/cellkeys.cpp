/*
 * Turns a key and the current cell into the step the cell editor takes next, without touching a
 * widget; the caller carries the step out and passes a lastRow counted from 0.
 */
#include "config/cellkeys.h"

namespace ruma::config {

CellStep StepFromCell(CellKey key, int row, int column, int lastRow)
{
    using W = CellStep::What;
    auto to = [](int r, int c) { return CellStep{W::Move, r, c}; };
    switch (key) {
    case CellKey::Up: return row > 0 ? to(row - 1, column) : CellStep{W::Stay};
    case CellKey::Down: return row < lastRow ? to(row + 1, column) : CellStep{W::Stay};
    case CellKey::Escape: return {W::Cancel};
    case CellKey::Return: return {W::Close};
    case CellKey::Tab:
        // From the name on to the address; from the address back to the list.
        return column == 0 ? to(row, 1) : CellStep{W::Close};
    // Taken wherever the caret stands in the name: from (2, 0) Right opens (2, 1), while in column
    // 1 the key is left to the editor.
    case CellKey::Right: return column == 0 ? to(row, 1) : CellStep{W::Pass};
    case CellKey::Left: return column == 1 ? to(row, 0) : CellStep{W::Pass};
    case CellKey::Other: break;
    }
    return {W::Pass};
}

}  // namespace ruma::config
