/*
 * Composes the sheets of a print document as lists of lines, arcs and texts, without painting
 * them. One unit is 0.1 mm of paper, x grows to the right and y upwards, and the sheet lies below
 * y = 0. ComposeSheet adds the title block and then either one page of listing lines or a drawing,
 * for which it runs the program in the script interpreter while SheetObserver records the path.
 * Composer and SheetObserver append to the same SheetPicture. Scale and tall must be set in the
 * document beforehand, as ChooseDrawingScale does.
 */
#include "production/printsheet.h"

#include "common/textcodec.h"
#include "common/translations.h"
#include "script/parser.h"

#include <cmath>

namespace ruma::production {

using common::Text;
using script::PointF;

namespace {

const QString kTitleFont = QStringLiteral("Arial");
const QString kListingFont = QStringLiteral("courier new");
constexpr int kSmall = 10, kLarge = 18;

// Beyond this a coordinate is no place on a sheet: such arcs are drawn as
// two straight lines through their middle, as far-off lines are clipped.
constexpr double kArcLimit = 32000;

class Composer {
public:
    // Keeps a reference, so the picture must outlive the composer. Coordinates given to Line and
    // Write are relative to the last SetOrigin.
    explicit Composer(SheetPicture& p) : m_p(p) {}
    void SetOrigin(int x, int y) { m_ox = x, m_oy = y; }
    void Line(int width, int x1, int y1, int x2, int y2)
    {
        SheetItem i;
        i.kind = SheetItem::Line;
        i.penWidth = width;
        i.x1 = m_ox + x1, i.y1 = m_oy + y1, i.x2 = m_ox + x2, i.y2 = m_oy + y2;
        m_p.items.push_back(std::move(i));
    }
    void Write(int x, int y, const QString& text, const QString& family, int size, bool bold = false)
    {
        SheetItem i;
        i.kind = SheetItem::Text;
        i.x1 = m_ox + x, i.y1 = m_oy + y;
        i.text = text;
        i.family = family;
        i.pointSize = size;
        i.bold = bold;
        m_p.items.push_back(std::move(i));
    }

private:
    SheetPicture& m_p;
    int m_ox = 0, m_oy = 0;
};

// QString::number writes a dot whatever the locale, so replacing it is enough: 2.0 gives "2.0" or
// "2,0".
QString ScaleText(double scale, bool comma)
{
    QString s = QString::number(scale, 'f', 1);
    if (comma)
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Records the path of a run as sheet lines and arcs.
class SheetObserver final : public script::TurtleObserver {
public:
    // ox and oy place the program's zero point on the sheet, in sheet units; unitsPerMm carries
    // the drawing scale.
    SheetObserver(SheetPicture& p, int ox, int oy, double unitsPerMm) : m_p(p), m_ox(ox), m_oy(oy), m_k(unitsPerMm) {}

    void MoveDrawn(const script::TDrawCommand&, PointF from, PointF to) override { AddLine(from, to); }

    void ArcDrawn(const script::TDrawCommand& c, PointF centre, double radius, PointF from, PointF to, int dir) override
    {
        // Angles are in degrees from -180 to 180, counter-clockwise from the x axis, as y grows
        // upwards.
        const double a1 = std::atan2(from.Y - centre.Y, from.X - centre.X) * 180 / M_PI;
        const double a2 = std::atan2(to.Y - centre.Y, to.X - centre.X) * 180 / M_PI;
        double span = 0;
        // For these two commands the span comes from the argument, because the end points cannot
        // tell a whole turn from none. With dir -1, 90 gives -90 and -450 is held at -360 and
        // becomes 360.
        if (c.Cmd == script::CmdBogenLinks || c.Cmd == script::CmdBogenRechts) {
            // The turn as written: whole turns, and turns against the arc's side.
            span = std::fabs(c.Arg1) >= 360 ? 360.0 * (c.Arg1 < 0 ? -1 : 1) : c.Arg1;
            span *= dir;
        } else {
            // Adding 720 keeps the value positive for fmod. From 170 to -170 degrees: -340 + 720 =
            // 380, which leaves 20; with a negative dir it becomes -340, the long way round.
            span = std::fmod(a2 - a1 + 720.0, 360.0);
            if (dir < 0 && span > 0)
                span -= 360;
        }
        // Written as a negation so that a NaN radius is caught along with zero and negative ones.
        if (span == 0 || !(radius > 0) || !std::isfinite(radius))
            return AddLine(from, to);
        const double r = radius * m_k;
        const double cx = Place(centre.X) + m_ox, cy = Place(centre.Y) + m_oy;
        // At 10 units per mm a radius of 3200 mm reaches the limit by itself. The middle lies at
        // half the span, so an arc from 0 over 90 degrees bends at 45.
        if (std::fabs(cx) + r >= kArcLimit || std::fabs(cy) + r >= kArcLimit) {
            const double am = (a1 + span / 2) * M_PI / 180;
            const PointF mid{centre.X + radius * std::cos(am), centre.Y + radius * std::sin(am)};
            AddLine(from, mid);
            AddLine(mid, to);
            return;
        }
        SheetItem i;
        i.kind = SheetItem::Arc;
        i.x1 = static_cast<int>(cx), i.y1 = static_cast<int>(cy);
        i.radius = r;
        i.startAngle = a1;
        i.spanAngle = span;
        m_p.items.push_back(std::move(i));
    }

    void PointMarked(PointF) override {}
    void CoordinatesChanged(PointF, double) override {}

private:
    // Rounded sheet units; far-off places are held at the arc limit.
    double Place(double mm) const
    {
        // Clamping to 128000 either way keeps the later casts to int defined, and a value that is
        // not finite becomes 0. At 10 units per mm, 12.34 mm gives 123.
        const double v = std::round(mm * m_k);
        return std::isfinite(v) ? std::fmax(-kArcLimit * 4, std::fmin(kArcLimit * 4, v)) : 0;
    }
    void AddLine(PointF from, PointF to)
    {
        SheetItem i;
        i.kind = SheetItem::Line;
        i.x1 = static_cast<int>(Place(from.X)) + m_ox, i.y1 = static_cast<int>(Place(from.Y)) + m_oy;
        i.x2 = static_cast<int>(Place(to.X)) + m_ox, i.y2 = static_cast<int>(Place(to.Y)) + m_oy;
        m_p.items.push_back(std::move(i));
    }

    SheetPicture& m_p;
    int m_ox, m_oy;
    double m_k;
};

}  // namespace

// Fills only the title block's texts; file name, lines, mode and scale keep the defaults of
// PrintDocument until the caller sets them.
PrintDocument PresetDocument()
{
    PrintDocument d;
    d.version = Text(TextId::PresetVersion);
    d.versionDate = QStringLiteral("1.3.2003");
    d.date = QStringLiteral("1.3.2003");
    d.material = Text(TextId::PresetUnknown);
    d.author = Text(TextId::PresetNoName);
    d.user = Text(TextId::PresetNoName);
    d.group = Text(TextId::PresetNoGroup);
    return d;
}

QString PrintDate(const QDate& date)
{
    // German dates for German windows, else the one form every reader takes alike.
    return date.toString(common::TranslationsLanguage() == QLatin1String("de") ? QStringLiteral("dd.MM.yyyy")
                                                                               : QStringLiteral("yyyy-MM-dd"));
}

// Width decides first: 160 wide and 200 high gives scale 2 and not tall, 100 wide and 200 high
// gives scale 1 and tall. Exactly 150 still counts as small. Tall lowers the zero point by 60 mm
// in ComposeSheet, which gives the drawing more room above it.
void ChooseDrawingScale(PrintDocument& doc, const script::Extents& extents)
{
    doc.scale = extents.MaxX > 150 ? 2.0 : 1.0;
    doc.tall = doc.scale == 1.0 && extents.MaxY > 150;
}

// The loop body runs at least once, so an empty listing still has one page, with no lines.
std::vector<ListingPage> ListingPages(size_t lineCount)
{
    std::vector<ListingPage> pages;
    size_t k = 0;
    do {
        ListingPage p{k, std::min<size_t>(kLinesPerPage, lineCount - k)};
        // Up to three left-over lines join the current page instead of opening another. With N
        // lines per page, N + 3 lines fit on one page, while N + 4 make a second page of four.
        const size_t left = lineCount - k - p.count;
        if (left >= 1 && left <= 3)
            p.count += left;
        pages.push_back(p);
        k += p.count;
    } while (k < lineCount);
    return pages;
}

// Valid sheet indexes for ComposeSheet run from 0 to one less than this, and the count is at least
// 1.
int SheetCount(const PrintDocument& doc)
{
    return doc.mode == PrintMode::Drawing ? 1 : static_cast<int>(ListingPages(doc.lines.size()).size());
}

// Takes either kind of slash and cuts at the first dot, not the last: "jobs/part.v2.txt" gives
// "part". Without a slash lastIndexOf returns -1, so the whole name is kept.
QString TitleName(const QString& fileName)
{
    QString name = fileName;
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(slash + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void ComposeTitleBlock(SheetPicture& picture, const PrintDocument& doc, const QString& scaleText, const QDateTime& now)
{
    Composer c(picture);
    // The outer frame runs from (200, -2870) to (2000, -100). The title block is its lowest 250
    // units, so its top edge is at -2620 and sheet content has to stay above that.
    c.SetOrigin(200, -2870);
    c.Line(5, 0, 0, 1800, 0);
    c.Line(5, 1800, 0, 1800, 2770);
    c.Line(5, 1800, 2770, 0, 2770);
    c.Line(5, 0, 2770, 0, 0);
    c.Line(5, 0, 250, 1800, 250);
    c.Line(5, 550, 0, 550, 250);
    c.Line(5, 1250, 0, 1250, 250);
    c.Line(3, 0, 100, 1800, 100);
    c.Line(3, 250, 100, 250, 250);
    c.Line(3, 1070, 100, 1070, 250);

    c.Write(60, 246, QStringLiteral("Ruma"), kTitleFont, kLarge, true);
    c.Write(40, 181, QStringLiteral("CAD2"), kTitleFont, kLarge, true);
    c.Write(570, 220, TitleName(doc.fileName), kTitleFont, kLarge);
    c.Write(1100, 185, QStringLiteral("1:") + scaleText, kTitleFont, kLarge);

    // Caption and value form one text item; an empty value leaves a caption whose content is
    // written separately in the large font.
    auto label = [&](int x, int y, TextId text, const QString& value) {
        c.Write(x, y, Text(text) + value, kTitleFont, kSmall);
    };
    label(270, 220, TextId::PrintVersionLabel, doc.version);
    label(270, 170, TextId::PrintStateLabel, doc.versionDate);
    // Both modes use the same field at (1100, 230), captioned as scale or as page; title and
    // material captions appear on drawings only.
    if (doc.mode == PrintMode::Drawing) {
        label(1100, 230, TextId::PrintScaleLabel, QString());
        label(570, 90, TextId::PrintTitle, QString());
        label(570, 45, TextId::PrintMaterialLabel, doc.material);
    } else {
        label(1100, 230, TextId::PrintPageLabel, QString());
    }
    label(1270, 235, TextId::PrintCreatedByLabel, doc.author);
    label(1270, 190, TextId::PrintUserLabel, doc.user);
    label(1270, 145, TextId::GroupValueLabel, doc.group);
    label(1270, 90, TextId::PrintDateLabel, doc.date);
    // The time comes from the caller's now, while the date above is the text held in the document.
    label(1270, 45, TextId::PrintTimeLabel, now.time().toString(QStringLiteral("hh:mm")));
}

// An index out of range gives an empty sheet without a title block. If a program fails, the sheet
// keeps what was drawn up to then and runError says why.
ComposedSheet ComposeSheet(const PrintDocument& doc, int index, const QDateTime& now)
{
    ComposedSheet sheet;
    if (doc.mode == PrintMode::Listing) {
        const std::vector<ListingPage> pages = ListingPages(doc.lines.size());
        if (index < 0 || index >= static_cast<int>(pages.size()))
            return sheet;
        ComposeTitleBlock(sheet.picture, doc, QString::number(index + 1), now);
        Composer c(sheet.picture);
        c.SetOrigin(300, -200);
        const ListingPage& p = pages[index];
        for (size_t i = 0; i < p.count; ++i)
            c.Write(0, -40 * static_cast<int>(i), QString::fromStdString(common::Cp1252ToUtf8(doc.lines[p.first + i])),
                    kListingFont, kSmall);
        return sheet;
    }
    if (index != 0)
        return sheet;
    ComposeTitleBlock(sheet.picture, doc, ScaleText(doc.scale, doc.decimalComma), now);
    // At scale 2 a millimetre of the part takes 5 units, half a millimetre on paper.
    const double unitsPerMm = doc.scale == 2.0 ? 5 : 10;
    // Declared before the interpreter, which holds a pointer to it, so it is destroyed after it.
    // Even the tall zero point at -2400 lies above the title block.
    SheetObserver observer(sheet.picture, 300, doc.tall ? -2400 : -1800, unitsPerMm);
    script::TProg prog;
    prog.AddLines(doc.lines);
    script::Interpreter run;
    run.SetObserver(&observer);
    run.ResetTurtle();
    prog.Reset();
    long long commands = 0;
    while (!prog.AtEnd()) {
        script::TDrawCommand c = prog.NextCommand();
        // Tested before the command is counted or run, as an error means c must not be used.
        if (prog.Error)
            break;
        // A runaway program stops where a drawing window's run would.
        if (++commands > prog.MaxElements) {
            sheet.runError = {TextId::TooManyElements, c.LineNo};
            return sheet;
        }
        // The outline starts from the turtle's present position, so it must be built before
        // Execute moves the turtle on.
        c.BuildOutline(run.Turtle().Position, run.View());
        run.Execute(c, true);
        // Checked after each command, because a position that is not finite would spoil every
        // later one.
        const PointF p = run.Turtle().Position;
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
            sheet.runError = {TextId::NotFinite, c.LineNo};
            return sheet;
        }
    }
    // Reached both by the break above and at the normal end of the program, so an error is passed
    // on either way.
    if (prog.Error)
        sheet.runError = prog.Error;
    return sheet;
}

}  // namespace ruma::production
