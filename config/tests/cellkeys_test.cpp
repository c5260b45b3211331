/*
 * Checks StepFromCell against a table of keys and cell positions in a two-column list: which key
 * moves to another cell, stays, closes, cancels or is passed on, and for a move, which cell it
 * reaches.
 */
#include "config/cellkeys.h"

#include <gtest/gtest.h>

using namespace ruma::config;

TEST(CellKeys, WalkKeepAndDrop)
{
    using W = CellStep::What;
    struct Case {
        CellKey key;
        int row, column;
        W what;
        // Filled in only for Move; the loop does not compare the target for the other outcomes.
        int toRow = 0, toColumn = 0;
    };
    // A list of three rows (last row 2).
    const Case cases[] = {
        {CellKey::Tab, 1, 0, W::Move, 1, 1},  {CellKey::Right, 1, 0, W::Move, 1, 1}, {CellKey::Left, 1, 0, W::Pass},
        {CellKey::Left, 1, 1, W::Move, 1, 0}, {CellKey::Right, 1, 1, W::Pass},       {CellKey::Tab, 1, 1, W::Close},
        {CellKey::Up, 1, 0, W::Move, 0, 0},   {CellKey::Up, 1, 1, W::Move, 0, 1},    {CellKey::Up, 0, 1, W::Stay},
        {CellKey::Down, 1, 1, W::Move, 2, 1}, {CellKey::Down, 2, 0, W::Stay},        {CellKey::Return, 2, 0, W::Close},
        {CellKey::Return, 0, 1, W::Close},    {CellKey::Escape, 0, 0, W::Cancel},    {CellKey::Escape, 2, 1, W::Cancel},
        {CellKey::Other, 1, 0, W::Pass},
    };
    for (const Case& c : cases) {
        // The last argument is the index of the last row, not the row count, so Down stays put in
        // row 2.
        const CellStep s = StepFromCell(c.key, c.row, c.column, 2);
        SCOPED_TRACE(testing::Message() << int(c.key) << " at " << c.row << "," << c.column);
        EXPECT_EQ(s.what, c.what);
        if (c.what == W::Move) {
            EXPECT_EQ(s.row, c.toRow);
            EXPECT_EQ(s.column, c.toColumn);
        }
    }
}
