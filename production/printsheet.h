// The printed A4 sheets without a printer: the title block, the pages of a
// program listing and the drawing sheet, composed as pictures in 0.1 mm
// units. The print dialog's preview, its printing and rumacad-cli's PDF all
// paint these same pictures (sheetpainter.h).
#pragma once
#include "script/interpreter.h"

#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

namespace ruma::production {

// Sheet units: 0.1 mm, X to the right, Y upwards, origin at the sheet's top
// left corner (so everything on the sheet has Y <= 0).
inline constexpr int kSheetWidth = 2100;
inline constexpr int kSheetHeight = 2970;

struct SheetItem {
    enum Kind { Line, Arc, Text };
    Kind kind = Line;
    int penWidth = 1;                      // sheet units
    int x1 = 0, y1 = 0;                    // Line: from; Arc: centre; Text: top left corner
    int x2 = 0, y2 = 0;                    // Line: to
    double radius = 0;                     // Arc, sheet units
    double startAngle = 0, spanAngle = 0;  // Arc, degrees, counter-clockwise from +X
    QString text, family;                  // Text
    int pointSize = 10;
    bool bold = false;
};

struct SheetPicture {
    std::vector<SheetItem> items;
};

enum class PrintMode { Listing, Drawing };

// What the caller gives the print dialog. Each value is printed after its
// label text in the title block.
struct PrintDocument {
    PrintMode mode = PrintMode::Listing;
    QString fileName;     // with or without folder and extension
    QString version;      // after text 275
    QString versionDate;  // after text 274
    QString material;     // after text 270, drawing only
    QString author;       // after text 268 ("Erstellt von")
    QString user;         // after text 267
    QString group;        // after text 263
    QString date;         // after text 266; today's date when the dialog is shown
    // Listing: the editor's lines. Drawing: the drawing program (prepared:
    // checked, loops expanded). Windows-1252.
    std::vector<std::string> lines;
    double scale = 1;          // drawing: 1 or 2 (1:2)
    bool tall = false;         // drawing at 1:1 whose height needs the taller frame
    bool decimalComma = true;  // "1:2,0" on a German system
};

// The dialog's presets before the caller fills in its values.
PrintDocument PresetDocument();
// The date written after text 266.
QString PrintDate(const QDate& date);

// The drawing's scale and frame from its extents: 1:2 above 150 mm wide;
// at 1:1 the taller frame above 150 mm high.
void ChooseDrawingScale(PrintDocument& doc, const script::Extents& extents);

// Listing pages: 57 lines each; one to three lines left after a page go on
// that page as well, so no page carries fewer than four lines.
inline constexpr int kLinesPerPage = 57;
struct ListingPage {
    size_t first = 0;
    size_t count = 0;
};
std::vector<ListingPage> ListingPages(size_t lineCount);

// How many sheets the document prints: the listing's pages, or one drawing.
int SheetCount(const PrintDocument& doc);

struct ComposedSheet {
    SheetPicture picture;
    script::RunError runError;  // drawing: the run stopped here (what ran is drawn)
};

// Sheet index 0.. of the document, its title block showing the time now.
ComposedSheet ComposeSheet(const PrintDocument& doc, int index, const QDateTime& now);

// The title block alone (on every sheet); scaleText follows "1:".
void ComposeTitleBlock(SheetPicture& picture, const PrintDocument& doc, const QString& scaleText, const QDateTime& now);

// The program's name as the title block shows it: no folder, nothing from
// its first ".".
QString TitleName(const QString& fileName);

}  // namespace ruma::production
