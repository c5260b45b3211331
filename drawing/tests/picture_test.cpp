// The background picture's geometry, the lettering bar's mouse protocol and
// the colour palette, without windows.
#include "drawing/colourpalette.h"
#include "drawing/letterbar.h"
#include "drawing/picturegeometry.h"

#include <gtest/gtest.h>

using namespace ruma::drawing;

TEST(PictureGeometry, OnePicturePixelCoversViewFactorScreenPixels)
{
    PictureViewParams v;
    v.zoomScale = 2.189;
    v.viewFactor = 2;
    v.height = 393;
    // From the origin (bottom-left) up and to the right, whatever the zoom.
    EXPECT_EQ(PictureTarget({0, 0}, 400, 200, v), (PixelRect{0, -7, 800, 393}));
    // An offset in mm moves it by the zoom; Y is downwards, scrolling up moves it down.
    v.scrollX = 10;
    v.scrollY = 5;
    const PixelRect r = PictureTarget({20, 3}, 400, 200, v);
    EXPECT_EQ(r.left, 22);     // (20 - 10) * 2.189
    EXPECT_EQ(r.bottom, 411);  // 393 + 2.189 * (5 + 3) = 410.5 -> even
    EXPECT_EQ(r.Width(), 800);
}

TEST(PictureGeometry, DragOffsetIsMeasuredFromThePressNotAdded)
{
    const PictureOffset first = PanOffset({0, 0}, 100, 50, 144, 50, 2.2);
    EXPECT_EQ(first, (PictureOffset{20, 0}));
    EXPECT_EQ(PanOffset(first, 300, 50, 322, 28, 2.2), (PictureOffset{10, -10}));
    // A view without a scale keeps the picture where it is.
    EXPECT_EQ(PanOffset(first, 0, 0, 50, 50, 0), first);
}

TEST(PictureGeometry, CropTakesThePixelsUnderTheRectangle)
{
    // Picture 300 high on a box whose bottom row is 499: picture row 0 is screen row 199.
    struct Case {
        const char* why;
        int x1, y1, x2, y2;
        PixelRect want;
    } cases[] = {
        {"drawn down and right", 10, 250, 110, 300, {10, 51, 110, 101}},
        {"drawn up and left gives the same", 110, 300, 10, 250, {10, 51, 110, 101}},
        {"a click keeps nothing", 40, 260, 40, 260, {40, 61, 40, 61}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CropSource(c.x1, c.y1, c.x2, c.y2, 499, 300), c.want) << c.why;
    EXPECT_EQ(CropSource(0, 0, 100, 50, 499, 300).Width(), 100);
    EXPECT_EQ(CropSource(0, 0, 100, 50, 499, 300).Height(), 50);
}

TEST(LetterBar, FirstPlacementAndOffsetsAcrossATextChange)
{
    LetterBar bar;
    bar.Place(0, 400, 115);
    // 20 pixels high along the text's bottom, from 10 to the text's right end.
    EXPECT_EQ(bar.left, 10);
    EXPECT_EQ(bar.right, 400);
    EXPECT_EQ(bar.bottom, 115);
    EXPECT_EQ(bar.top, 95);

    // Drag the left edge 30 pixels to the left.
    bar.selected = true;
    bar.MoveTo(12, 105, false);
    EXPECT_EQ(bar.handle, LetterBar::LeftEdge);
    ASSERT_TRUE(bar.Press(12, 105));
    EXPECT_TRUE(bar.MoveTo(-18, 105, true));
    EXPECT_EQ(bar.ReleaseAt(-18, 105), LetterBar::Release::ApplyText);
    EXPECT_EQ(bar.left, -20);
    EXPECT_EQ(bar.right, 400);

    // A longer text keeps the bar 30 pixels further left and to its end.
    bar.ReadOffsets(0, 400, 115);
    bar.Place(0, 520, 115);
    EXPECT_EQ(bar.left, -20);
    EXPECT_EQ(bar.right, 520);
}

TEST(LetterBar, HandlesMoveOnlyTheirEdgeAndNeverCrossIt)
{
    LetterBar bar;
    bar.Place(0, 200, 100);  // 10..200 x 80..100
    bar.selected = true;
    struct Case {
        const char* why;
        int x, y;
        int handle;
    } cases[] = {
        {"middle moves", 100, 90, LetterBar::Move},
        {"right edge", 198, 90, LetterBar::RightEdge},
        {"top edge wins over the left edge", 11, 81, LetterBar::TopEdge},
        {"bottom edge", 100, 99, LetterBar::BottomEdge},
        {"outside", 300, 90, LetterBar::Move},
    };
    for (const Case& c : cases) {
        bar.MoveTo(c.x, c.y, false);
        EXPECT_EQ(bar.handle, c.handle) << c.why;
    }
    bar.MoveTo(100, 81, false);
    ASSERT_TRUE(bar.Press(100, 81));
    bar.MoveTo(100, 150, true);  // the top dragged past the bottom
    EXPECT_EQ(bar.top, 99);
    EXPECT_EQ(bar.bottom, 100);
    EXPECT_EQ(bar.left, 10);
    bar.ReleaseAt(100, 150);

    // Moving the whole bar keeps its size.
    bar.MoveTo(100, 99, false);
    bar.handle = LetterBar::Move;
    ASSERT_TRUE(bar.Press(100, 99));
    bar.MoveTo(90, 120, true);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, 190);
    EXPECT_EQ(bar.bottom - bar.top, 1);
}

TEST(LetterBar, ReleaseOutsideDeselectsFirstThenEditsTheText)
{
    LetterBar bar;
    bar.Place(0, 200, 100);
    ASSERT_TRUE(bar.Press(50, 90));
    EXPECT_EQ(bar.ReleaseAt(50, 90), LetterBar::Release::ApplyText);
    EXPECT_EQ(bar.ReleaseAt(50, 20), LetterBar::Release::Deselected);
    EXPECT_FALSE(bar.selected);
    EXPECT_EQ(bar.ReleaseAt(50, 20), LetterBar::Release::EditText);
    // Without a bar nothing can be pressed.
    LetterBar none;
    EXPECT_FALSE(none.Press(0, 0));
}

TEST(ColourPalette, ShadesOfBothSets)
{
    struct Case {
        const char* why;
        int column, row;
        bool dark;
        Rgb want;
    } cases[] = {
        {"light yellow row 1", 0, 0, false, 0xFFFFF0}, {"dark keeps row 1", 0, 0, true, 0xFFFFF0},
        {"light green row 2", 1, 1, false, 0xE8FFE8},  {"dark blue row 5", 2, 4, true, 0xB0FFFF},
        {"light grey row 5", 6, 4, false, 0xD0D0D0},   {"dark orange row 3", 5, 2, true, 0xFFD0D0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaletteColour(c.column, c.row, c.dark), c.want) << c.why;
    EXPECT_EQ(DefaultUserColours()[3], 0xD0D0FFu);
}

TEST(ColourPalette, UserColoursFileNotation)
{
    // "$00BBGGRR" or decimal; a bad field keeps the colour before it.
    const UserColours before = DefaultUserColours();
    const UserColours u = ParseUserColours("$000000FF;16711680; nonsense ;$00FFFFFF\r", before);
    EXPECT_EQ(u[0], 0xFF0000u);  // red
    EXPECT_EQ(u[1], 0x0000FFu);  // blue
    EXPECT_EQ(u[2], before[2]);
    EXPECT_EQ(u[3], 0xFFFFFFu);
    EXPECT_EQ(u[6], before[6]);
    EXPECT_EQ(ParseUserColours(UserColoursLine(u), before), u);
    EXPECT_FALSE(ParsePaletteColour("-16777201"));  // a system colour
    EXPECT_FALSE(ParsePaletteColour("$01000000"));
}

TEST(ColourPalette, TheLastFieldWithTheColourIsSelected)
{
    UserColours u = DefaultUserColours();
    // The light row 5 is also the user row: the user field wins.
    EXPECT_EQ(SelectedField(0xFFFFD0, false, u), 35);
    // In the dark set the same colour is only a user colour.
    EXPECT_EQ(SelectedField(0xB0FFB0, true, u), 1 * 5 + 4);
    EXPECT_EQ(SelectedField(0x123456, true, u), -1);
    EXPECT_EQ(FieldColour(SelectedField(0xB0FFB0, true, u), true, u), 0xB0FFB0u);
}
