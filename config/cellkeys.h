// What a key does in the cell editor of the machine list (column 0 the
// name, column 1 the address): the arrows and Tab walk between cells, Return
// keeps the text, Escape drops it.
#pragma once

namespace ruma::config {

enum class CellKey { Tab, Left, Right, Up, Down, Return, Escape, Other };

struct CellStep {
    enum What {
        Pass,    // the editor handles the key itself (caret, typing)
        Stay,    // taken, nothing happens (an arrow at the list's edge)
        Move,    // keep the text, edit row/column next
        Close,   // keep the text, back to the list
        Cancel,  // drop the text, back to the list
    } what = Pass;
    int row = 0, column = 0;
};

CellStep StepFromCell(CellKey key, int row, int column, int lastRow);

}  // namespace ruma::config
