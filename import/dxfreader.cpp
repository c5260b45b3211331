/*
 * Reads a text DXF in one pass and hands its outlines to Shapes. PairReader splits the file into
 * code/value pairs, ReadRecord gathers the pairs of one entity, and Entity filters it by layer and
 * space and adds lines, arcs, ellipses and splines. Units, layers and blocks are stored as their
 * sections go by, so they count just for entities that come later in the file. An INSERT replays
 * the stored records of its block through Entity with a transform of its own. Faults in the file
 * are thrown as ImportError, mostly with the line concerned.
 */
#include "import/dxfreader.h"

#include <charconv>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <set>

namespace ruma::import {

namespace {

constexpr size_t kMaxLine = 4096;   // no DXF value is longer (text is skipped anyway)
constexpr double kMaxNumber = 1e9;  // in the file's units; beyond is a fault
// Inserts are carried out at depths 0 to 15; one met at depth 16 is a fault. This also ends a
// block that inserts itself.
constexpr int kMaxInsertDepth = 16;
constexpr double kPi = std::numbers::pi;

// Changes ASCII letters alone, independent of the locale; other bytes stay as they are. Layer,
// block and section names pass through here before they are compared, so their case does not
// matter.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Code/value pairs of the file, one at a time.
class PairReader {
public:
    // The file stays the caller's: it is read from its current position and not closed here.
    explicit PairReader(std::FILE* f) : m_file(f), m_buf(1 << 16) {}

    int code = 0;
    std::string value;
    long line = 0;  // the line of the group code

    // False at the end of the file before a group code.
    bool Next()
    {
        std::string codeText;
        if (!ReadLine(codeText))
            return false;
        line = m_line;
        std::string_view c = Trim(codeText);
        // A byte order mark can stand only before the first group code; without this step that
        // code would not parse as a number.
        if (line == 1 && c.starts_with("\xEF\xBB\xBF"))
            c = Trim(c.substr(3));
        // The whole text has to be the number: "10x" leaves end short of the last character and is
        // refused, as is an empty line.
        const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), code);
        if (c.empty() || ec != std::errc() || end != c.data() + c.size() || code < 0 || code > 1071)
            throw ImportError{TextId::ImportBadCode, {QString::number(line)}};
        // A code without a value line means the file was cut off; the number reported is that of
        // the line that is lacking.
        if (!ReadLine(value))
            throw ImportError{TextId::ImportTruncated, {QString::number(m_line + 1)}};
        const std::string_view v = Trim(value);
        // The view points into value itself, so the trimmed text is built as a string of its own
        // before it is assigned.
        if (v.size() != value.size())
            value = std::string(v);
        return true;
    }

    // Takes the whole value or throws. The negated comparison also refuses "nan" and "inf", which
    // from_chars accepts, so later geometry starts from finite numbers. The value stands one line
    // below its code, hence line + 1.
    double Number() const
    {
        double v = 0;
        const std::string_view s = value;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !(std::abs(v) <= kMaxNumber))
            throw ImportError{TextId::ImportBadNumber, {QString::number(line + 1)}};
        return v;
    }

private:
    // Puts a line together across refills of the buffer and drops its line end. A last line
    // without a newline still counts; false comes back when the file ends with nothing collected.
    bool ReadLine(std::string& out)
    {
        out.clear();
        for (;;) {
            if (m_pos == m_len) {
                m_len = std::fread(m_buf.data(), 1, m_buf.size(), m_file);
                m_pos = 0;
                if (m_len == 0) {
                    if (out.empty())
                        return false;
                    ++m_line;
                    return true;
                }
            }
            const char* start = m_buf.data() + m_pos;
            const void* nl = std::memchr(start, '\n', m_len - m_pos);
            const size_t take = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : m_len - m_pos;
            // Checked before appending, so a file without newlines cannot grow the string beyond
            // the limit: with 4000 bytes held, a piece of 200 throws.
            if (out.size() + take > kMaxLine)
                throw ImportError{TextId::ImportLineTooLong, {QString::number(m_line + 1)}};
            out.append(start, take);
            m_pos += take;
            if (nl) {
                ++m_pos;
                ++m_line;
                if (!out.empty() && out.back() == '\r')
                    out.pop_back();
                return true;
            }
        }
    }

    std::FILE* m_file;
    std::vector<char> m_buf;
    size_t m_pos = 0, m_len = 0;
    long m_line = 0;
};

// Codes whose values are parsed as numbers. Groups outside these ranges are passed over by
// ReadRecord, so a text there is no number fault.
bool NumericCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 60 && code <= 79) || (code >= 90 && code <= 99) ||
           (code >= 210 && code <= 239);
}

// One entity (or table entry): its type and the pairs up to the next code 0.
struct Record {
    // Layer "0" is the value for an entity that names none; inside a block it gives way to the
    // layer of the insert.
    std::string type, layer = "0", name;
    long line = 0;
    bool paper = false;
    // Kept in file order and with repeats, because LWPOLYLINE and SPLINE give their points as
    // repeated 10/20 groups that a map would collapse.
    std::vector<std::pair<int, double>> nums;

    // The first match wins, so for repeated codes this gives the first point or knot; code that
    // needs the others walks nums itself.
    double Get(int code, double fallback = 0) const
    {
        for (const auto& [c, v] : nums)
            if (c == code)
                return v;
        return fallback;
    }
    bool Has(int code) const
    {
        for (const auto& [c, v] : nums)
            if (c == code)
                return true;
        return false;
    }
};

// Records are kept untransformed, so that each insert can place them anew; base is the point that
// lands on the insertion point.
struct Block {
    PointF base;
    std::vector<Record> records;
};

struct Layer {
    bool hidden = false;  // frozen or off
};

// An old-style POLYLINE spreads over several records: its header, then VERTEX records up to
// SEQEND. The header's flags and transform wait here until FinishPolyline turns the vertices into
// lines and arcs.
struct PendingPolyline {
    bool active = false, closed = false, skip = false;
    long line = 0;
    Affine t;
    std::vector<std::pair<PointF, double>> vertices;  // point and bulge to the next
};

class DxfReader {
public:
    // Options and shapes are held by reference and have to outlive the reader.
    DxfReader(std::FILE* f, const ImportOptions& o, Shapes& s) : m_in(f), m_options(o), m_shapes(s)
    {
        for (const std::string& l : o.layers)
            m_wanted.push_back(Upper(l));
    }

    void Read()
    {
        bool any = false, entities = false;
        while (Advance()) {
            if (m_in.code == 999)
                continue;
            if (m_in.code != 0)
                throw ImportError{TextId::ImportBadCode, {QString::number(m_in.line)}};
            // The EOF record is not required: a file that simply ends after a complete section
            // leaves the loop as well.
            if (m_in.value == "EOF")
                break;
            if (m_in.value != "SECTION") {
                // A first record other than SECTION means this is no DXF at all; after a section
                // has been read, the same finding is a fault at a known line.
                if (!any)
                    throw ImportError{TextId::ImportUnknownKind, {}};
                throw ImportError{TextId::ImportBadCode, {QString::number(m_in.line)}};
            }
            any = true;
            // Saved now, because the reader has moved on to the name by the time the warning is
            // made.
            const long sectionLine = m_in.line;
            if (!Advance() || m_in.code != 2)
                throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line)}};
            const std::string name = Upper(m_in.value);
            if (name == "HEADER")
                Header();
            else if (name == "TABLES")
                Tables();
            else if (name == "BLOCKS")
                Blocks();
            else if (name == "ENTITIES")
                Entities(), entities = true;
            else {
                if (name != "CLASSES" && name != "OBJECTS" && name != "THUMBNAILIMAGE" && name != "ACDSDATA")
                    m_shapes.warnings.push_back(
                        {TextId::ImportUnknownSection, {QString::fromStdString(name), QString::number(sectionLine)}});
                SkipSection();
            }
        }
        if (!any)
            throw ImportError{TextId::ImportUnknownKind, {}};
        if (!entities)
            throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line + 1)}};
    }

private:
    // Gives the pushed-back pair once more. It still stands in m_in, so nothing is stored, and one
    // pair is the most that can be pushed back.
    bool Advance()
    {
        if (m_pushed) {
            m_pushed = false;
            return true;
        }
        return m_in.Next();
    }

    // The next group of a section, false at its ENDSEC. The end of the file
    // (or its EOF record) before that is a truncation.
    bool NextInSection()
    {
        // The last code stood at line and its value at line + 1, so the group that is lacking
        // would begin at line + 2.
        if (!Advance())
            throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line + 2)}};
        if (m_in.code == 0 && m_in.value == "ENDSEC")
            return false;
        if (m_in.code == 0 && m_in.value == "EOF")
            throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line)}};
        return true;
    }

    // Up to and including the section's ENDSEC.
    void SkipSection()
    {
        while (NextInSection()) {}
    }

    void Header()
    {
        while (NextInSection()) {
            if (m_in.code == 9 && m_in.value == "$INSUNITS") {
                if (!Advance())
                    throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line + 2)}};
                // The value follows its variable name as a code 70 pair. Another code is pushed
                // back, since it may be the next variable or the ENDSEC the loop must see.
                if (m_in.code == 70)
                    m_units = UnitToMm(static_cast<int>(m_in.Number()));
                else
                    m_pushed = true;
            }
        }
    }

    // Factor from the drawing's unit to millimetres: with code 1, inches, a length of 2 becomes
    // 50.8.
    static double UnitToMm(int u)
    {
        switch (u) {
        case 1: return 25.4;
        case 2: return 304.8;
        case 3: return 1609344;
        case 5: return 10;
        case 6: return 1000;
        case 7: return 1e6;
        case 8: return 25.4e-6;
        case 9: return 0.0254;
        case 10: return 914.4;
        case 11: return 1e-7;
        case 12: return 1e-6;
        case 13: return 1e-3;
        case 14: return 100;
        default: return 1;  // millimetres, and unitless drawings are taken as mm
        }
    }

    // The current pair is code 0 with the record's type; reads up to the
    // next code 0, which stays for the caller.
    void ReadRecord(Record& r, bool numbers)
    {
        // The caller may reuse one record for a whole section, so each field is reset before the
        // new pairs come in.
        r.type = m_in.value;
        r.layer = "0";
        r.name.clear();
        r.line = m_in.line;
        r.paper = false;
        r.nums.clear();
        for (;;) {
            if (!m_in.Next())
                throw ImportError{TextId::ImportTruncated, {QString::number(m_in.line + 2)}};
            const int c = m_in.code;
            if (c == 0) {
                // The code 0 just read starts the next record or is the ENDSEC. Pushing it back
                // lets NextInSection() deliver and check it.
                m_pushed = true;
                return;
            }
            if (c == 8)
                r.layer = m_in.value;
            else if (c == 2)
                r.name = m_in.value;
            else if (c == 67)
                r.paper = m_in.Number() == 1;
            else if (numbers && NumericCode(c)) {
                // Counted while the record is still being read, before the point is stored, and
                // not after the whole entity is in memory.
                if (c == 10)
                    m_shapes.CountPoints(1);
                r.nums.push_back({c, m_in.Number()});
            }
        }
    }

    void Tables()
    {
        Record r;
        while (NextInSection()) {
            if (m_in.code != 0)
                continue;
            // Numbers are parsed for LAYER entries alone, so odd values in other tables do not
            // stop the import.
            const bool layer = m_in.value == "LAYER";
            ReadRecord(r, layer);
            // Bit 1 of code 70 marks a frozen layer and a negative colour in code 62 one that is
            // off. The default 7 keeps a layer without a colour visible.
            if (layer && !r.name.empty())
                m_layers[Upper(r.name)].hidden = (static_cast<int>(r.Get(70)) & 1) != 0 || r.Get(62, 7) < 0;
        }
    }

    void Blocks()
    {
        Block* block = nullptr;
        // Takes records that stand outside BLOCK and ENDBLK; it is emptied after each record.
        Block ignored;
        while (NextInSection()) {
            if (m_in.code != 0)
                continue;
            Record r;
            ReadRecord(r, true);
            if (r.type == "BLOCK") {
                // A block name that comes twice keeps its last definition. The pointer stays valid
                // while the map grows, because std::map does not move its entries.
                block = &m_blocks[Upper(r.name)];
                *block = Block{{r.Get(10), r.Get(20)}, {}};
            } else if (r.type == "ENDBLK") {
                block = nullptr;
            } else {
                (block ? block : &ignored)->records.push_back(std::move(r));
                ignored.records.clear();
            }
        }
    }

    // One per level of insertion. Its own pending polyline keeps the vertices of a block apart
    // from those of the drawing around it.
    struct Context {
        Affine t;
        std::string layer;  // the insert's layer, for entities on layer 0
        int depth = 0;
        PendingPolyline polyline;
    };

    void Entities()
    {
        Context top;
        // Units and the user's scale go into the outermost transform, so nested inserts inherit
        // them: inches at scale 2 turn 1 into 50.8 mm.
        top.t = Affine::Scaling(m_units * m_options.scale, m_units * m_options.scale);
        Record r;
        while (NextInSection()) {
            if (m_in.code != 0)
                continue;
            ReadRecord(r, true);
            Entity(r, top);
        }
        // Adds a polyline that was still waiting for its SEQEND when the section ended.
        FinishPolyline(top);
    }

    bool Wanted(const std::string& layer) const
    {
        if (m_wanted.empty())
            return true;
        const std::string u = Upper(layer);
        for (const std::string& w : m_wanted)
            if (w == u)
                return true;
        return false;
    }

    // The entity's own coordinate system: an extrusion along -Z mirrors X.
    static Affine Ocs(const Affine& t, const Record& r) { return r.Get(230, 1) < 0 ? t * Affine::Scaling(-1, 1) : t; }

    // Points of a code pair (x code, x code + 10), in the order they come.
    static std::vector<PointF> Points(const Record& r, int xCode)
    {
        std::vector<PointF> pts;
        for (size_t i = 0; i < r.nums.size(); ++i)
            if (r.nums[i].first == xCode) {
                PointF p{r.nums[i].second, 0};
                // The Y has to follow its X directly; otherwise it stays 0.
                if (i + 1 < r.nums.size() && r.nums[i + 1].first == xCode + 10)
                    p.Y = r.nums[i + 1].second;
                pts.push_back(p);
            }
        return pts;
    }

    // First serves a pending polyline, then drops what is no outline or is filtered out, then
    // turns the rest into shapes. It is called for the drawing's own entities and, through Insert,
    // for those of blocks, with ctx telling the two apart.
    void Entity(const Record& r, Context& ctx)
    {
        PendingPolyline& pl = ctx.polyline;
        if (pl.active) {
            if (r.type == "VERTEX") {
                // Frame points of a spline-fitted polyline are no part of its path.
                if (!(static_cast<int>(r.Get(70)) & 16))
                    pl.vertices.push_back({{r.Get(10), r.Get(20)}, r.Get(42)});
                return;
            }
            // Another record than VERTEX ends the polyline, even without SEQEND; that record is
            // then handled normally below.
            FinishPolyline(ctx);
            if (r.type == "SEQEND")
                return;
        }
        if (r.type == "SEQEND" || r.type == "VERTEX")
            return;
        // Layer 0 inside a block means the layer of the insert: a line on "0" in a block inserted
        // on "CUT" is hidden or wanted as "CUT" is.
        const std::string layer = (r.layer == "0" && !ctx.layer.empty()) ? ctx.layer : r.layer;
        static const char* const kShapes[] = {"LINE",       "ARC",      "CIRCLE", "ELLIPSE",
                                              "LWPOLYLINE", "POLYLINE", "SPLINE", "INSERT"};
        bool shape = false;
        for (const char* k : kShapes)
            shape = shape || r.type == k;
        if (!shape) {
            m_shapes.Skip(r.type);
            return;
        }
        const auto hidden = m_layers.find(Upper(layer));
        // The first reason that fits is the one counted, so an entity on a hidden layer in paper
        // space goes under "paper space".
        const char* why = r.paper                                             ? "paper space"
                          : hidden != m_layers.end() && hidden->second.hidden ? "hidden layer"
                          : !Wanted(layer)                                    ? "other layer"
                                                                              : nullptr;
        if (why) {
            m_shapes.Skip(why);
            // Made pending with skip set, so that the VERTEX records that follow are taken in and
            // dropped by FinishPolyline.
            if (r.type == "POLYLINE")
                pl = {true, false, true, r.line, {}, {}};
            return;
        }
        // The mirrored transform is for arcs, circles, inserts and both polylines, whose points
        // lie in the entity's own system. LINE, ELLIPSE and SPLINE give world coordinates and take
        // ctx.t.
        const Affine t = Ocs(ctx.t, r);
        if (r.type != "INSERT" && r.type != "POLYLINE")
            ++m_shapes.entities;
        if (r.type == "LINE") {
            m_shapes.AddLine(ctx.t({r.Get(10), r.Get(20)}), ctx.t({r.Get(11), r.Get(21)}));
        } else if (r.type == "CIRCLE") {
            m_shapes.AddArc(t, {r.Get(10), r.Get(20)}, r.Get(40), 0, 2 * kPi);
        } else if (r.type == "ARC") {
            const double a0 = r.Get(50) * kPi / 180, a1 = r.Get(51) * kPi / 180;
            // Arcs run counter-clockwise from start to end: 350 to 10 degrees gives -340, then 20.
            // Equal angles give 0 and become a full circle.
            double sweep = std::fmod(a1 - a0, 2 * kPi);
            if (sweep <= 0)
                sweep += 2 * kPi;
            m_shapes.AddArc(t, {r.Get(10), r.Get(20)}, r.Get(40), a0, sweep);
        } else if (r.type == "ELLIPSE") {
            Ellipse(r, ctx.t);
        } else if (r.type == "LWPOLYLINE") {
            const double declared = r.Get(90);
            if (declared > 0)
                m_shapes.CountPoints(0), CheckDeclared(declared);
            std::vector<std::pair<PointF, double>> v;
            // Code 10 opens a vertex; 20 and 42 belong to the one opened last and are ignored
            // before the first.
            for (size_t i = 0; i < r.nums.size(); ++i) {
                if (r.nums[i].first == 10)
                    v.push_back({{r.nums[i].second, 0}, 0});
                else if (r.nums[i].first == 20 && !v.empty())
                    v.back().first.Y = r.nums[i].second;
                else if (r.nums[i].first == 42 && !v.empty())
                    v.back().second = r.nums[i].second;
            }
            Polyline(t, v, (static_cast<int>(r.Get(70)) & 1) != 0);
        } else if (r.type == "POLYLINE") {
            const int flags = static_cast<int>(r.Get(70));
            // Meshes are no outline.
            pl = {true, (flags & 1) != 0, (flags & (16 | 64)) != 0, r.line, t, {}};
            if (pl.skip)
                --m_shapes.entities, m_shapes.Skip("POLYLINE mesh");
        } else if (r.type == "SPLINE") {
            Spline(r, ctx.t);
        } else if (r.type == "INSERT") {
            Insert(r, ctx, layer);
        }
    }

    // Takes a double so that the product of columns, rows and records from an INSERT can be
    // compared without integer overflow.
    void CheckDeclared(double n)
    {
        if (n > static_cast<double>(m_options.maxPoints))
            throw ImportError{TextId::ImportTooManyPoints, {QString::number(m_options.maxPoints)}};
    }

    // May be called at any time: without a pending polyline it does nothing, and it leaves none
    // behind.
    void FinishPolyline(Context& ctx)
    {
        PendingPolyline& pl = ctx.polyline;
        if (!pl.active)
            return;
        pl.active = false;
        if (!pl.skip) {
            ++m_shapes.entities;
            Polyline(pl.t, pl.vertices, pl.closed);
        }
        pl.vertices.clear();
    }

    void Polyline(const Affine& t, const std::vector<std::pair<PointF, double>>& v, bool closed)
    {
        const size_t n = v.size();
        // Four vertices give three segments when open and four when closed, the last one running
        // back to the first. With no vertices the loop is not entered, so the remainder by n is
        // never taken with 0.
        for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
            const PointF p = v[i].first, q = v[(i + 1) % n].first;
            const double b = v[i].second;
            const double dx = q.X - p.X, dy = q.Y - p.Y;
            if (dx == 0 && dy == 0)
                continue;
            // A nearly flat bulge is drawn as a line, which also keeps the division by 4 * b below
            // away from zero.
            if (std::abs(b) < 1e-9) {
                m_shapes.AddLine(t(p), t(q));
                continue;
            }
            // The bulge is the tangent of a quarter of the arc's angle,
            // positive counter-clockwise.
            const PointF mid{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
            // The centre lies k chord lengths from the middle of the chord, at a right angle to
            // it. From (0,0) to (2,0) with b = 0.4142, k is 0.5, the centre (1,1) and the sweep 90
            // degrees. A negative bulge puts the centre on the other side and sweeps clockwise.
            const double k = (1 - b * b) / (4 * b);
            const PointF c{mid.X - dy * k, mid.Y + dx * k};
            const double r = std::hypot(p.X - c.X, p.Y - c.Y);
            m_shapes.AddArc(t, c, r, std::atan2(p.Y - c.Y, p.X - c.X), 4 * std::atan(b));
        }
    }

    void Ellipse(const Record& r, const Affine& t)
    {
        const PointF c{r.Get(10), r.Get(20)}, major{r.Get(11), r.Get(21)};
        const double ratio = r.Get(40, 1);
        if (!(ratio > 0) || (major.X == 0 && major.Y == 0))
            return;
        // The minor axis is the extrusion direction times the major one.
        const double z = r.Get(230, 1) < 0 ? -1 : 1;
        // With major (2,0) and ratio 0.5 this gives (0,1), or (0,-1) for a reversed extrusion. The
        // mirroring is thereby contained in the axis, so no Ocs() is applied.
        const PointF minor{-z * ratio * major.Y, z * ratio * major.X};
        double t0 = r.Get(41, 0), t1 = r.Get(42, 2 * kPi);
        // The end has to lie after the start: from 3/2 pi to 1/2 pi becomes 3/2 pi to 5/2 pi, half
        // a turn.
        while (t1 <= t0)
            t1 += 2 * kPi;
        if (t1 - t0 > 2 * kPi)
            t1 = t0 + 2 * kPi;
        m_shapes.AddEllipse(t, c, major, minor, t0, t1);
    }

    void Spline(const Record& r, const Affine& t)
    {
        const QStringList at{QString::number(r.line)};
        const int degree = static_cast<int>(r.Get(71, 3));
        std::vector<double> knots, weights;
        for (const auto& [c, v] : r.nums) {
            if (c == 40)
                knots.push_back(v);
            else if (c == 41)
                weights.push_back(v);
        }
        const std::vector<PointF> ctrl = Points(r, 10);
        const std::vector<PointF> fit = Points(r, 11);
        // Control points take precedence; fit points are used just when there are none, and a
        // curve needs at least two of them.
        if (ctrl.empty()) {
            if (fit.size() < 2)
                throw ImportError{TextId::ImportBadSpline, at};
            FitSpline(r, t, fit);
            return;
        }
        const size_t n = ctrl.size();
        // The counts have to match before anything is indexed: four control points of degree 3
        // need exactly eight knots, and weights are given for all points or none.
        if (degree < 1 || degree > 25 || n < static_cast<size_t>(degree) + 1 || knots.size() != n + degree + 1 ||
            (!weights.empty() && weights.size() != n))
            throw ImportError{TextId::ImportBadSpline, at};
        for (size_t i = 1; i < knots.size(); ++i)
            if (!(knots[i] >= knots[i - 1]))
                throw ImportError{TextId::ImportBadSpline, at};
        // Weights form the divisor of a rational curve, so zero or negative ones are refused.
        for (double w : weights)
            if (!(w > 0))
                throw ImportError{TextId::ImportBadSpline, at};
        // The curve is defined between these two knots alone; the ones outside shape its ends.
        const double u0 = knots[static_cast<size_t>(degree)], u1 = knots[n];
        if (!(u1 > u0))
            throw ImportError{TextId::ImportBadSpline, at};
        std::vector<PointF> pts;
        int spans = 0;
        for (size_t i = static_cast<size_t>(degree); i < n; ++i)
            spans += knots[i + 1] > knots[i];
        // Each knot span is flattened apart, so that no span hides between two samples.
        for (size_t i = static_cast<size_t>(degree); i < n; ++i) {
            // Repeated knots make empty spans. With degree 3 and knots 0,0,0,0,1,2,2,2,2 two spans
            // remain, 0 to 1 and 1 to 2.
            if (!(knots[i + 1] > knots[i]))
                continue;
            m_shapes.AddParametric(
                t, [&](double u) { return NurbsPoint(degree, knots, ctrl, weights, u); }, knots[i], knots[i + 1],
                spans > 64 ? 2 : 4);
        }
    }

    // A spline given by the points it passes: a cubic through them with
    // tangents from the neighbours (or the file's end tangents).
    void FitSpline(const Record& r, const Affine& t, const std::vector<PointF>& p)
    {
        const size_t n = p.size();
        auto d = [](PointF a, PointF b) { return std::hypot(b.X - a.X, b.Y - a.Y); };
        std::vector<PointF> tan(n);
        for (size_t i = 0; i < n; ++i) {
            // Inner points take the direction from the previous to the next point; the first and
            // last have one neighbour and use the chord to it.
            const PointF a = p[i ? i - 1 : 0], b = p[i + 1 < n ? i + 1 : n - 1];
            const double len = d(a, b);
            // If both neighbours coincide there is no direction; the zero tangent puts the control
            // point onto the curve's point.
            tan[i] = len > 0 ? PointF{(b.X - a.X) / len, (b.Y - a.Y) / len} : PointF{};
        }
        auto given = [&](int code, PointF& out) {
            if (!r.Has(code))
                return;
            const PointF v{r.Get(code), r.Get(code + 10)};
            const double len = std::hypot(v.X, v.Y);
            if (len > 0)
                out = {v.X / len, v.Y / len};
        };
        given(12, tan[0]);
        given(13, tan[n - 1]);
        for (size_t i = 0; i + 1 < n; ++i) {
            // Control points lie a third of the chord along the tangents: (0,0) to (3,0) with
            // tangents (1,0) gets (1,0) and (2,0), which is a straight line.
            const double h = d(p[i], p[i + 1]) / 3;
            if (h == 0)
                continue;
            m_shapes.AddCubic(t, p[i], {p[i].X + tan[i].X * h, p[i].Y + tan[i].Y * h},
                              {p[i + 1].X - tan[i + 1].X * h, p[i + 1].Y - tan[i + 1].Y * h}, p[i + 1]);
        }
    }

    void Insert(const Record& r, Context& ctx, const std::string& layer)
    {
        const auto b = m_blocks.find(Upper(r.name));
        if (b == m_blocks.end()) {
            // The warning comes once for a block name, at its first insert, while the skip count
            // below grows with each insert.
            if (m_missing.insert(Upper(r.name)).second)
                m_shapes.warnings.push_back(
                    {TextId::ImportUnknownBlock, {QString::fromStdString(r.name), QString::number(r.line)}});
            m_shapes.Skip("INSERT");
            return;
        }
        if (ctx.depth >= kMaxInsertDepth)
            throw ImportError{TextId::ImportRecursive, {QString::number(r.line)}};
        const double sx = r.Get(41, 1), sy = r.Get(42, 1), rot = r.Get(50) * kPi / 180;
        // A count of 0 or less still places the block once.
        const int cols = std::max(1, static_cast<int>(r.Get(70, 1))),
                  rows = std::max(1, static_cast<int>(r.Get(71, 1)));
        // Checked before the loops start, so a huge array is refused at once: 1000 by 1000 copies
        // of 9 records count as 10 million. The + 1 makes an empty block count too.
        CheckDeclared(double(cols) * rows * double(b->second.records.size() + 1));
        const Affine ocs = Ocs(ctx.t, r);
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                Context inner;
                // Works from right to left: base point to the origin, scale, array offset,
                // rotation, insertion point. With base (1,0), scale 2, column offset 10, 90
                // degrees and insertion at (100,0), the point (2,0) goes to (1,0), (2,0), (12,0),
                // (0,12) and (100,12).
                inner.t = ocs * Affine::Translate(r.Get(10), r.Get(20)) * Affine::Rotation(rot) *
                          Affine::Translate(col * r.Get(44), row * r.Get(45)) * Affine::Scaling(sx, sy) *
                          Affine::Translate(-b->second.base.X, -b->second.base.Y);
                // This is the layer already resolved for the insert, so layer 0 is inherited
                // through several levels of blocks.
                inner.layer = layer;
                inner.depth = ctx.depth + 1;
                for (const Record& e : b->second.records)
                    Entity(e, inner);
                // The context ends with this copy, so a polyline without SEQEND has to be added
                // now or it would be lost.
                FinishPolyline(inner);
            }
    }

    PairReader m_in;
    bool m_pushed = false;
    const ImportOptions& m_options;
    Shapes& m_shapes;
    // Stays 1, that is millimetres, when the header names no unit.
    double m_units = 1;
    std::vector<std::string> m_wanted;
    // Keyed by the upper-case name, like m_blocks; a layer that is not listed counts as visible.
    std::map<std::string, Layer> m_layers;
    std::map<std::string, Block> m_blocks;
    std::set<std::string> m_missing;
};

}  // namespace

bool IsBinaryDxf(std::string_view head) { return head.starts_with("AutoCAD Binary DXF"); }

// Judges by the start of the file alone, so head has to reach as far as the word SECTION unless a
// comment comes first.
bool LooksLikeDxf(std::string_view head)
{
    // Past a byte order mark and blank lines: "0" then "SECTION", or a comment.
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    size_t i = 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    head.remove_prefix(i);
    if (head.starts_with("999"))
        return true;
    if (!head.starts_with("0"))
        return false;
    head.remove_prefix(1);
    i = 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    return head.substr(i).starts_with("SECTION");
}

// The reader lives for this one call; what it found stays in shapes, also when an ImportError
// leaves it halfway.
void ReadDxf(std::FILE* file, const ImportOptions& options, Shapes& shapes) { DxfReader(file, options, shapes).Read(); }

}  // namespace ruma::import
