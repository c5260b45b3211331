// The drawing window's undo history: records of program edits, some chained
// so that one undo step restores a compound edit.
#pragma once
#include "script/drawcommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ruma::drawing {

enum UndoKind : std::int32_t {
    UndoAdded = 1,      // a line was added: undo deletes it
    UndoDeleted = 2,    // a line was deleted: undo inserts it again
    UndoChanged = 3,    // a line was replaced: undo writes the old one back
    UndoStretched = 4,  // the whole drawing was stretched by SavedCommand.Arg1
    UndoRewritten = 5,  // the whole program was rewritten (merge before a cut)
};

class TUndoRec {
public:
    script::TDrawCommand SavedCommand;  // copy without its name
    std::int32_t UndoKind = 0;
    // The program line the record refers to (the element index wherever
    // every line holds one command); 0 for kinds 4 and 5.
    std::int32_t ElementIndex = 0;
    std::uint8_t Chained = 0;  // 1: the same undo step goes on with the record beneath
    // The line as it stood, written back verbatim so that its comment and
    // spacing survive; empty: the text form of SavedCommand is written.
    std::string SavedText;
    std::vector<std::string> SavedLines;  // kind 5: the program before the rewrite
};

class TUndoList {
public:
    void Push(TUndoRec rec) { m_records.push_back(std::move(rec)); }
    TUndoRec Pop()
    {
        TUndoRec r = std::move(m_records.back());
        m_records.pop_back();
        return r;
    }
    void Clear() { m_records.clear(); }
    bool Empty() const { return m_records.empty(); }
    int Count() const { return static_cast<int>(m_records.size()); }
    // Bottom to top.
    const TUndoRec& operator[](int i) const { return m_records[static_cast<size_t>(i)]; }
    const TUndoRec& Top() const { return m_records.back(); }

private:
    std::vector<TUndoRec> m_records;
};

}  // namespace ruma::drawing
