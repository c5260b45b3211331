// The bar under a lettering that joins its letters, without a window: its
// pixel edges, its offsets relative to the text, and the mouse protocol
// that moves it or one of its edges.
#pragma once

namespace ruma::drawing {

// A new bar of the first height overlaps the letters' feet by this many
// pixels, so that letters and bar are one piece; its bottom for a font of
// the given ascent (the baseline's row).
inline constexpr int kBarOverlap = 2;
inline int BarBase(int ascent) { return ascent + 20 - kBarOverlap; }

class LetterBar {
public:
    // Edges in pixels of the lettering's paint box; right == 0: no bar yet.
    int left = 0, top = 0, right = 0, bottom = 0;
    // Offsets relative to the text, kept across text changes.
    int leftOffset = 10, rightOffset = 0, height = 20, bottomOffset = 0;

    bool selected = false;
    bool dragging = false;
    enum Handle { Move = 0, LeftEdge = 1, RightEdge = 2, TopEdge = 3, BottomEdge = 4 };
    int handle = Move;

    // blank: width of the leading blank (0 without blanks); textRight: width
    // of the text with its leading blank; textHeight: the font's height.
    void Place(int blank, int textRight, int textHeight);
    void ReadOffsets(int blank, int textRight, int textHeight);

    bool Exists() const { return right != 0; }
    bool Contains(int x, int y) const;

    // Returns true when the press grabbed the bar.
    bool Press(int x, int y);
    // Returns true when the bar's edges changed.
    bool MoveTo(int x, int y, bool leftButton);
    // What a release outside a drag asks the dialog to do.
    enum class Release { Deselected, EditText, ApplyText };
    Release ReleaseAt(int x, int y);

private:
    int m_pressX = 0, m_pressY = 0;
    int m_from[4] = {};
};

}  // namespace ruma::drawing
