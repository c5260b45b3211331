// Where the long-lived windows open and which window a dialog stands over,
// without a window: the rules the windows feed with their screen and state.
#pragma once
#include <optional>
#include <string>

namespace ruma::common {

// A window's outer rectangle (frame included) on the desktop, in pixels.
struct WindowRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowRect&) const = default;
};

// What a window keeps between two starts: its rectangle and whether it was
// maximised, as the text "x,y,width,height[,max]".
struct StoredPlacement {
    WindowRect rect;
    bool maximized = false;
    bool operator==(const StoredPlacement&) const = default;
};
std::string EncodePlacement(const StoredPlacement& p);
// Nothing for a text that is not such a placement.
std::optional<StoredPlacement> DecodePlacement(const std::string& text);

// The rectangle a window opens at: the stored one, shrunk to the available
// area (the screen less panels) and moved into it so that its title bar and
// close button can be reached; without a usable stored one the fallback,
// kept inside the area the same way. Never below the minimum size.
WindowRect PlaceWindow(const std::optional<StoredPlacement>& stored, const WindowRect& available,
                       const WindowRect& fallback, int minWidth, int minHeight);

// A window's first opening: the configured size (when both are above 0)
// centred on the area, otherwise the whole available area.
WindowRect DefaultWindowRect(const WindowRect& available, int configuredWidth, int configuredHeight);

// The window a dialog gets as its parent, so that it opens over the window
// the user is looking at and never behind another window of the program.
enum class DialogParent { MainWindow, DrawingWindow };
struct DialogSituation {
    bool drawingShown = false;    // the drawing window is shown and not minimised
    bool drawingActive = false;   // it has the keyboard focus
    bool mainActive = false;      // the main window has it
    bool askedByDrawing = false;  // the drawing window asked for the dialog
};
DialogParent ChooseDialogParent(const DialogSituation& s);

}  // namespace ruma::common
