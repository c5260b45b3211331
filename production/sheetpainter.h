// Paints composed sheets (printsheet.h) with a QPainter: into the print
// dialog's preview, onto a printer's page, or into a PDF file. Needs QtGui
// but no widgets, so rumacad-cli writes the very pages the dialog prints.
#pragma once
#include "production/printsheet.h"

#include <QRectF>
#include <string>

class QPainter;

namespace ruma::production {

// Draws the picture stretched over target, which stands for the whole A4
// sheet (0.1 mm on the sheet is 0.1 mm on paper when target is the paper).
void PaintSheet(QPainter& painter, const SheetPicture& picture, const QRectF& target);

struct PdfResult {
    bool ok = false;
    int pages = 0;
    std::string reason;         // why the file was not written
    script::RunError runError;  // drawing: where the run stopped (the sheet is written all the same)
};

// Every sheet of the document as one page each of an A4 PDF, titled
// "RumaCAD - " + file name; the file is replaced only once it is complete.
PdfResult WriteSheetsPdf(const std::string& path, const PrintDocument& doc, const QDateTime& now);

}  // namespace ruma::production
