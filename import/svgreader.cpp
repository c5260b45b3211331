/*
 * Turns an SVG drawing into lines, arcs and curves in mm. A first pass copies the XML elements
 * into one flat vector of nodes linked by index. A second pass descends from the root's children,
 * multiplying transforms on the way, and hands the geometry of wanted shapes to Shapes. The tree
 * must be complete before the second pass, because a use element may refer to an id that comes
 * later in the document. Input that cannot be read is reported by throwing ImportError, mostly
 * with the source line.
 */
#include "import/svgreader.h"

#include <QXmlStreamReader>
#include <charconv>
#include <map>
#include <numbers>
#include <optional>

namespace ruma::import {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPx = 25.4 / 96;  // mm per CSS pixel
// Deeper nesting is no artwork but a fault or an attack on the reader.
constexpr int kMaxDepth = 256;
// Counts nested use references, not nested elements. It ends the recursion when a use sits inside
// its own target.
constexpr int kMaxUseDepth = 16;

// An element as kept for the second pass. Children are indices into m_nodes rather than pointers,
// since that vector reallocates while it is being filled.
struct XNode {
    QString tag;
    std::vector<std::pair<QString, QString>> attrs;
    std::vector<std::uint32_t> kids;
    long line = 0;

    // Gives an empty string both for a missing and for an empty attribute; Has tells the two
    // apart.
    QString Attr(const char* name) const
    {
        for (const auto& [k, v] : attrs)
            if (k == QLatin1StringView(name))
                return v;
        return {};
    }
    bool Has(const char* name) const
    {
        for (const auto& [k, v] : attrs)
            if (k == QLatin1StringView(name))
                return true;
        return false;
    }
};

// Parse keeps only attributes named here, so one that is newly read elsewhere must be added to the
// list, or Attr and Has will treat it as absent. The names are compared with their prefix.
bool Relevant(QStringView name)
{
    static const char* const kNames[] = {"id",
                                         "d",
                                         "x",
                                         "y",
                                         "width",
                                         "height",
                                         "rx",
                                         "ry",
                                         "cx",
                                         "cy",
                                         "r",
                                         "x1",
                                         "y1",
                                         "x2",
                                         "y2",
                                         "points",
                                         "transform",
                                         "href",
                                         "xlink:href",
                                         "viewBox",
                                         "display",
                                         "style",
                                         "inkscape:label",
                                         "inkscape:groupmode",
                                         "preserveAspectRatio"};
    for (const char* n : kNames)
        if (name == QLatin1StringView(n))
            return true;
    return false;
}

// Numbers in SVG's own grammar: "1.5.5" is 1.5 and .5, "1e-3", no blanks needed before a sign.
class Scanner {
public:
    explicit Scanner(std::string s) : m_s(std::move(s)) {}

    // A run of blanks and commas in any mix counts as one separator.
    void SkipSeparators()
    {
        while (m_i < m_s.size() &&
               (m_s[m_i] == ' ' || m_s[m_i] == ',' || m_s[m_i] == '\t' || m_s[m_i] == '\n' || m_s[m_i] == '\r'))
            ++m_i;
    }
    bool AtEnd()
    {
        SkipSeparators();
        return m_i >= m_s.size();
    }
    char Peek()
    {
        SkipSeparators();
        return m_i < m_s.size() ? m_s[m_i] : '\0';
    }
    // Unlike Peek, this skips no separators: call Peek, AtEnd or StartsNumber first to get the
    // next meaningful character.
    char Take() { return m_i < m_s.size() ? m_s[m_i++] : '\0'; }
    bool StartsNumber()
    {
        const char c = Peek();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    // Reads the longest number at the cursor. On failure the cursor is not put back, so a caller
    // cannot try to read the same text as something else.
    std::optional<double> Number()
    {
        SkipSeparators();
        const size_t start = m_i;
        if (m_i < m_s.size() && (m_s[m_i] == '-' || m_s[m_i] == '+'))
            ++m_i;
        // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-"
        // are not.
        bool digits = false;
        while (m_i < m_s.size() && m_s[m_i] >= '0' && m_s[m_i] <= '9')
            ++m_i, digits = true;
        if (m_i < m_s.size() && m_s[m_i] == '.') {
            ++m_i;
            while (m_i < m_s.size() && m_s[m_i] >= '0' && m_s[m_i] <= '9')
                ++m_i, digits = true;
        }
        if (!digits)
            return std::nullopt;
        // The exponent is taken only if a digit follows, so "2em" gives 2 and leaves "em" as the
        // unit.
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            size_t j = m_i + 1;
            if (j < m_s.size() && (m_s[j] == '-' || m_s[j] == '+'))
                ++j;
            if (j < m_s.size() && m_s[j] >= '0' && m_s[j] <= '9') {
                while (j < m_s.size() && m_s[j] >= '0' && m_s[j] <= '9')
                    ++j;
                m_i = j;
            }
        }
        // std::from_chars accepts a leading minus but no plus, so the plus is stepped over.
        const char* b = m_s.data() + start + (m_s[start] == '+' ? 1 : 0);
        double v = 0;
        const auto [end, ec] = std::from_chars(b, m_s.data() + m_i, v);
        // Refuses values beyond 1e9 in size and those a double cannot hold, so later arithmetic
        // starts from finite coordinates.
        if (ec != std::errc() || end != m_s.data() + m_i || !(std::abs(v) <= 1e9))
            return std::nullopt;
        return v;
    }
    // Takes a single character, because arc flags may be written without separators: in "0110" the
    // flags are 0 and 1, and the 10 left over is the x coordinate.
    std::optional<bool> Flag()
    {
        SkipSeparators();
        const char c = Take();
        if (c == '0' || c == '1')
            return c == '1';
        return std::nullopt;
    }
    // Letters only, so it stops at the bracket after a transform's name. The result is empty if no
    // letter follows.
    std::string Word()
    {
        SkipSeparators();
        const size_t start = m_i;
        while (m_i < m_s.size() && ((m_s[m_i] >= 'a' && m_s[m_i] <= 'z') || (m_s[m_i] >= 'A' && m_s[m_i] <= 'Z')))
            ++m_i;
        return m_s.substr(start, m_i - start);
    }
    // Starts right at the cursor without skipping blanks, so "10 mm" leaves " mm", which matches
    // no unit.
    std::string_view Rest() const { return std::string_view(m_s).substr(m_i); }

private:
    std::string m_s;
    size_t m_i = 0;
};

// A length with its unit, in mm (user units count as pixels).
std::optional<double> LengthMm(const QString& text)
{
    // The factors follow from 1 in = 25.4 mm = 96 px = 72 pt = 6 pc; "72pt" therefore gives 25.4.
    // Unit names must be in lower case.
    Scanner s(text.trimmed().toStdString());
    const std::optional<double> v = s.Number();
    if (!v)
        return std::nullopt;
    const std::string unit(s.Rest());
    if (unit.empty() || unit == "px")
        return *v * kPx;
    if (unit == "mm")
        return *v;
    if (unit == "cm")
        return *v * 10;
    if (unit == "in")
        return *v * 25.4;
    if (unit == "pt")
        return *v * 25.4 / 72;
    if (unit == "pc")
        return *v * 25.4 / 6;
    return std::nullopt;  // percentages and font-relative units give no size
}

// Serves one read: the nodes and ids gathered by Parse stay in the object for Walk.
class SvgReader {
public:
    SvgReader(const ImportOptions& o, Shapes& s) : m_options(o), m_shapes(s)
    {
        for (const std::string& l : o.layers)
            m_wanted.push_back(QString::fromStdString(l));
    }

    void Read(QIODevice& device)
    {
        Parse(device);
        // The tag is the local name without its prefix, so a root written as svg:svg passes too.
        if (m_nodes.empty() || m_nodes[0].tag != QLatin1StringView("svg"))
            throw ImportError{TextId::ImportUnknownKind, {}};
        const XNode& root = m_nodes[0];
        // Without a usable viewBox one user unit is one CSS pixel and the origin stays where it
        // is.
        double s = kPx, sy = kPx, tx = 0, ty = 0, minX = 0, minY = 0;
        std::optional<double> w = LengthMm(root.Attr("width")), h = LengthMm(root.Attr("height"));
        if (root.Has("viewBox")) {
            Scanner vb(root.Attr("viewBox").toStdString());
            std::optional<double> v[4];
            for (auto& x : v)
                x = vb.Number();
            if (v[0] && v[1] && v[2] && v[3] && *v[2] > 0 && *v[3] > 0) {
                minX = *v[0], minY = *v[1];
                // A size that is missing or has no absolute unit follows from the viewBox's
                // proportions: for "0 0 200 100" and a width of 50 mm the height becomes 50 * 100
                // / 200 = 25 mm.
                if (!w && !h)
                    w = *v[2] * kPx, h = *v[3] * kPx;
                else if (!w)
                    w = *h * *v[2] / *v[3];
                else if (!h)
                    h = *w * *v[3] / *v[2];
                s = *w / *v[2];
                sy = *h / *v[3];
                if (!root.Attr("preserveAspectRatio").trimmed().startsWith(QLatin1StringView("none"))) {
                    // "xMidYMid meet": the smaller scale, centred.
                    const double u = std::min(s, sy);
                    // For a page of 100 x 100 mm and a viewBox of 200 x 100 the scales are 0.5 and
                    // 1. With 0.5 for both, the drawing is 100 x 50 mm, so tx is 0 and ty is 25.
                    tx = (*w - *v[2] * u) / 2;
                    ty = (*h - *v[3] * u) / 2;
                    s = sy = u;
                }
            }
        }
        const double height = h.value_or(0);
        // Applied from right to left: the viewBox origin moves to zero, units become mm, the
        // drawing is centred, y is turned upwards, and the user's scale comes last. On a page 100
        // mm high a point 30 mm below the top gets y = 70 before that scale. With no known height
        // y is merely negated.
        const Affine toMm = Affine::Scaling(m_options.scale, m_options.scale) * Affine{1, 0, 0, -1, 0, height} *
                            Affine::Translate(tx, ty) * Affine::Scaling(s, sy) * Affine::Translate(-minX, -minY);
        // Starts below the root, whose size and viewBox are already part of toMm. With no layers
        // asked for, everything is wanted from the start.
        for (std::uint32_t k : root.kids)
            Walk(k, toMm, m_wanted.empty(), 0);
    }

private:
    // Fills m_nodes in document order, so the root is at index 0. The stack holds the indices of
    // the elements still open, and its top is the parent of the next one.
    void Parse(QIODevice& device)
    {
        QXmlStreamReader xml(&device);
        std::vector<std::uint32_t> stack;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (static_cast<int>(stack.size()) >= kMaxDepth)
                    throw ImportError{TextId::ImportTooDeep, {QString::number(xml.lineNumber())}};
                // Elements count against the point limit too, so a document of many elements
                // without geometry is also bounded.
                m_shapes.CountPoints(1);
                XNode n;
                n.tag = xml.name().toString();
                n.line = static_cast<long>(xml.lineNumber());
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (Relevant(a.qualifiedName()))
                        n.attrs.push_back({a.qualifiedName().toString(), a.value().toString()});
                const auto index = static_cast<std::uint32_t>(m_nodes.size());
                // Only the first element may meet an empty stack. A later one would be a second
                // root and ends the loop before it is stored.
                if (!stack.empty())
                    m_nodes[stack.back()].kids.push_back(index);
                else if (index != 0)
                    break;
                // Must come before n is moved from. emplace keeps the first element when an id
                // occurs twice.
                if (const QString id = n.Attr("id"); !id.isEmpty())
                    m_ids.emplace(id, index);
                m_nodes.push_back(std::move(n));
                stack.push_back(index);
            } else if (token == QXmlStreamReader::EndElement) {
                if (!stack.empty())
                    stack.pop_back();
            }
        }
        // atEnd is also true after an error, so leaving the loop does not yet mean success.
        if (xml.hasError()) {
            // An error before the first element means this is no XML drawing at all. Data that
            // just runs out is the exception and is reported as truncated even then.
            if (m_nodes.empty() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                throw ImportError{TextId::ImportUnknownKind, {}};
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                throw ImportError{TextId::ImportTruncated, {QString::number(xml.lineNumber())}};
            throw ImportError{TextId::ImportBadXml, {QString::number(xml.lineNumber()), xml.errorString()}};
        }
    }

    // Looks at the element's own attributes only; Walk returns on a hidden group before its
    // children, which hides the whole subtree.
    bool Hidden(const XNode& n) const
    {
        if (n.Attr("display").trimmed() == QLatin1StringView("none"))
            return true;
        QString style = n.Attr("style");
        // Blanks go first so that "display: none" is found as well.
        style.remove(QLatin1Char(' '));
        return style.contains(QLatin1StringView("display:none"));
    }

    // A layer may be named by its Inkscape label or by its id, in either case ignoring upper and
    // lower case.
    bool Matches(const XNode& n) const
    {
        for (const QString& w : m_wanted)
            if (n.Attr("inkscape:label").compare(w, Qt::CaseInsensitive) == 0 ||
                n.Attr("id").compare(w, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // Multiplies the list from left to right, so the last item acts on a point first:
    // "translate(10,0) scale(2)" takes x = 3 to 6 and then to 16. Without the attribute the result
    // is the identity.
    Affine Transform(const XNode& n) const
    {
        Affine t;
        if (!n.Has("transform"))
            return t;
        Scanner s(n.Attr("transform").toStdString());
        const QStringList at{QString::number(n.line)};
        while (!s.AtEnd()) {
            const std::string name = s.Word();
            if (s.Peek() != '(')
                throw ImportError{TextId::ImportBadPathData, at};
            s.Take();
            std::vector<double> a;
            while (s.StartsNumber()) {
                const std::optional<double> v = s.Number();
                // No transform function takes more than six numbers, which also bounds the vector.
                if (!v || a.size() >= 6)
                    throw ImportError{TextId::ImportBadPathData, at};
                a.push_back(*v);
            }
            if (s.Peek() != ')')
                throw ImportError{TextId::ImportBadPathData, at};
            s.Take();
            // Stands in for optional arguments: translate(5) leaves y alone, scale(2) scales both
            // axes, and rotate without a centre turns about the origin.
            auto arg = [&](size_t i, double d) { return i < a.size() ? a[i] : d; };
            Affine m;
            if (name == "matrix" && a.size() == 6)
                m = {a[0], a[1], a[2], a[3], a[4], a[5]};
            else if (name == "translate" && !a.empty())
                m = Affine::Translate(a[0], arg(1, 0));
            else if (name == "scale" && !a.empty())
                m = Affine::Scaling(a[0], arg(1, a[0]));
            else if (name == "rotate" && !a.empty())
                m = Affine::Translate(arg(1, 0), arg(2, 0)) * Affine::Rotation(a[0] * kPi / 180) *
                    Affine::Translate(-arg(1, 0), -arg(2, 0));
            else if (name == "skewX" && a.size() == 1)
                m = {1, 0, std::tan(a[0] * kPi / 180), 1, 0, 0};
            else if (name == "skewY" && a.size() == 1)
                m = {1, std::tan(a[0] * kPi / 180), 0, 1, 0, 0};
            else
                throw ImportError{TextId::ImportBadPathData, at};
            t = t * m;
        }
        return t;
    }

    // Reads a length in user units; fallback serves for a missing or empty attribute. A relative
    // unit such as a percentage is an error here, whereas for the root's size it only means that
    // the size is unknown.
    double Num(const XNode& n, const char* name, double fallback = 0) const
    {
        const QString v = n.Attr(name);
        if (v.isEmpty())
            return fallback;
        // Lengths inside the drawing are in user units; a unit on them scales.
        Scanner s(v.trimmed().toStdString());
        const std::optional<double> x = s.Number();
        if (!x)
            throw ImportError{TextId::ImportBadNumber, {QString::number(n.line)}};
        const std::string unit(s.Rest());
        if (unit.empty() || unit == "px")
            return *x;
        // Converted back to pixels because the transform will scale the value again: "1in" becomes
        // 96 user units.
        if (const std::optional<double> mm = LengthMm(v))
            return *mm / kPx;
        throw ImportError{TextId::ImportBadNumber, {QString::number(n.line)}};
    }

    // Handles one node and its subtree. parent maps the surrounding coordinates to mm, wanted
    // tells whether an enclosing layer was chosen, and useDepth counts the references followed so
    // far.
    void Walk(std::uint32_t index, const Affine& parent, bool wanted, int useDepth)
    {
        const XNode& n = m_nodes[index];
        const QString& tag = n.tag;
        if (Hidden(n))
            return;
        auto is = [&](const char* name) { return tag == QLatin1StringView(name); };
        if (is("text") || is("flowRoot")) {
            m_shapes.Skip("text");
            return;
        }
        if (is("image")) {
            m_shapes.Skip("image");
            return;
        }
        // Parsed only after the early returns, so a malformed transform on a hidden, text or image
        // element does not stop the import.
        const Affine t = parent * Transform(n);
        if (is("g") || is("a") || is("switch") || is("svg")) {
            const Affine inner = is("svg") ? t * Affine::Translate(Num(n, "x"), Num(n, "y")) : t;
            // Once a group matches, everything below it is wanted. Other containers merely pass
            // the flag on.
            const bool w = wanted || (is("g") && Matches(n));
            for (std::uint32_t k : n.kids)
                Walk(k, inner, w, useDepth);
            return;
        }
        if (is("use")) {
            // The plain href wins over the older xlink:href. References that do not start with #
            // or name an unknown id draw nothing and raise no error.
            QString ref = n.Has("href") ? n.Attr("href") : n.Attr("xlink:href");
            if (!ref.startsWith(QLatin1Char('#')))
                return;
            const auto target = m_ids.find(ref.mid(1));
            if (target == m_ids.end())
                return;
            if (useDepth >= kMaxUseDepth)
                throw ImportError{TextId::ImportRecursive, {QString::number(n.line)}};
            // The offset stands to the right of the use's own transform, so x and y are moved,
            // scaled and turned by it.
            const Affine inner = t * Affine::Translate(Num(n, "x"), Num(n, "y"));
            const XNode& u = m_nodes[target->second];
            // Walk would draw nothing for a symbol itself, as it is neither a container nor a
            // shape there, so its children are walked directly. Layer choice comes from the place
            // of the use, not from where the target is defined.
            if (u.tag == QLatin1StringView("symbol")) {
                for (std::uint32_t k : u.kids)
                    Walk(k, inner * Transform(u), wanted, useDepth + 1);
            } else {
                Walk(target->second, inner, wanted, useDepth + 1);
            }
            return;
        }
        // Tags outside this list end here, their children included. Content of defs is therefore
        // drawn only when a use reaches it through m_ids.
        static const char* const kShapes[] = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
        bool shape = false;
        for (const char* k : kShapes)
            shape = shape || is(k);
        if (!shape)
            return;  // definitions, styles, metadata: nothing to cut
        // Tested after the tag, so that the count of skipped items covers real shapes only.
        if (!wanted) {
            m_shapes.Skip("other layer");
            return;
        }
        // Counts the element even if it yields no segment, such as a rect of zero width.
        ++m_shapes.entities;
        if (is("path"))
            Path(n, t);
        else if (is("rect"))
            Rect(n, t);
        else if (is("circle"))
            m_shapes.AddArc(t, {Num(n, "cx"), Num(n, "cy")}, Num(n, "r"), 0, 2 * kPi);
        else if (is("ellipse")) {
            const double rx = Num(n, "rx"), ry = Num(n, "ry");
            if (rx > 0 && ry > 0)
                m_shapes.AddEllipse(t, {Num(n, "cx"), Num(n, "cy")}, {rx, 0}, {0, ry}, 0, 2 * kPi);
        } else if (is("line"))
            Line(t, {Num(n, "x1"), Num(n, "y1")}, {Num(n, "x2"), Num(n, "y2")});
        else
            Poly(n, t, is("polygon"));
    }

    // Leaves out lines of zero length. Callers rely on this, for example when a path already back
    // at its start is closed with Z.
    void Line(const Affine& t, PointF a, PointF b)
    {
        if (a.X != b.X || a.Y != b.Y)
            m_shapes.AddLine(t(a), t(b));
    }

    void Poly(const XNode& n, const Affine& t, bool closed)
    {
        Scanner s(n.Attr("points").toStdString());
        std::vector<PointF> pts;
        while (!s.AtEnd()) {
            // x is read before y, as each declarator is finished before the next. An odd count of
            // coordinates ends in the error below.
            const std::optional<double> x = s.Number(), y = s.Number();
            if (!x || !y)
                throw ImportError{TextId::ImportBadPathData, {QString::number(n.line)}};
            m_shapes.CountPoints(1);
            pts.push_back({*x, *y});
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            Line(t, pts[i], pts[i + 1]);
        // With two points the closing line would only run back over the first one.
        if (closed && pts.size() > 2)
            Line(t, pts.back(), pts.front());
    }

    void Rect(const XNode& n, const Affine& t)
    {
        const double x = Num(n, "x"), y = Num(n, "y"), w = Num(n, "width"), h = Num(n, "height");
        if (!(w > 0 && h > 0))
            return;
        // -1 marks a radius as not given, and it then takes the other's value. If both are missing
        // they stay negative, are clamped to 0 and give square corners.
        double rx = Num(n, "rx", -1), ry = Num(n, "ry", -1);
        if (rx < 0)
            rx = ry;
        if (ry < 0)
            ry = rx;
        // Clamped only after the substitution: a rect of 10 x 4 with rx = 3 gets ry = 3 first,
        // then ry = 2. Radii of half a side leave straight pieces of zero length, which Line
        // drops.
        rx = std::clamp(rx, 0.0, w / 2);
        ry = std::clamp(ry, 0.0, h / 2);
        if (rx <= 0 || ry <= 0) {
            Line(t, {x, y}, {x + w, y});
            Line(t, {x + w, y}, {x + w, y + h});
            Line(t, {x + w, y + h}, {x, y + h});
            Line(t, {x, y + h}, {x, y});
            return;
        }
        // A quarter ellipse starting at the angle from. The y axis points down here, so -90
        // degrees is the top: the first corner runs from (x + w - rx, y) to (x + w, y + ry), where
        // the next line begins.
        auto corner = [&](double cx, double cy, double from) {
            m_shapes.AddEllipse(t, {cx, cy}, {rx, 0}, {0, ry}, from, from + kPi / 2);
        };
        Line(t, {x + rx, y}, {x + w - rx, y});
        corner(x + w - rx, y + ry, -kPi / 2);
        Line(t, {x + w, y + ry}, {x + w, y + h - ry});
        corner(x + w - rx, y + h - ry, 0);
        Line(t, {x + w - rx, y + h}, {x + rx, y + h});
        corner(x + rx, y + h - ry, kPi / 2);
        Line(t, {x, y + h - ry}, {x, y + ry});
        corner(x + rx, y + ry, kPi);
    }

    // SVG's endpoint arc: the centre and angles as the SVG recommendation's
    // appendix derives them, radii enlarged when they cannot reach.
    void EllipticArc(const Affine& t, PointF p0, double rx, double ry, double phiDeg, bool large, bool sweep, PointF p)
    {
        rx = std::abs(rx), ry = std::abs(ry);
        // A zero radius means a straight line, and it would divide by zero further down.
        if (rx == 0 || ry == 0) {
            Line(t, p0, p);
            return;
        }
        if (p0.X == p.X && p0.Y == p.Y)
            return;
        const double phi = phiDeg * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
        const double dx = (p0.X - p.X) / 2, dy = (p0.Y - p.Y) / 2;
        // Half the chord, turned into the ellipse's own axes, so that the rest can work without
        // the rotation.
        const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        // Above 1 the radii cannot span the chord. For ends 20 apart and radii of 5 it is 100 / 25
        // = 4, so both radii double to 10 and the arc becomes a half circle.
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        if (lambda > 1)
            rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After enlarging, the numerator should be 0 but may round to slightly below it; max keeps
        // the root real.
        double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        // Two ellipses of this size pass through both ends, and the sign picks the centre. From
        // (0,0) to (10,10) with radii 10, large = 0 and sweep = 1, k stays 1 and the centre is
        // (0,10).
        if (large == sweep)
            k = -k;
        const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
        const PointF c{cs * cx1 - sn * cy1 + (p0.X + p.X) / 2, sn * cx1 + cs * cy1 + (p0.Y + p.Y) / 2};
        const double th1 = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double dth = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - th1;
        // atan2 differences leave the direction open, so a full turn is added or taken off until
        // the sign fits the flag. In the example above the sweep is 90 degrees; with large = 1 and
        // sweep = 0 the centre is the same and it becomes -270.
        if (sweep && dth < 0)
            dth += 2 * kPi;
        else if (!sweep && dth > 0)
            dth -= 2 * kPi;
        // The half axes are passed already turned by phi, still in user units; t brings them to
        // mm.
        m_shapes.AddEllipse(t, c, {rx * cs, rx * sn}, {-ry * sn, ry * cs}, th1, th1 + dth);
    }

    // Runs through the commands with cur as the current point, start as the start of the subpath
    // and ctrl as the last control point. Points stay in user units until a segment is added.
    void Path(const XNode& n, const Affine& t)
    {
        Scanner s(n.Attr("d").toStdString());
        const QStringList at{QString::number(n.line)};
        PointF cur, start, ctrl;
        char last = 0;
        char cmd = 0;
        auto num = [&] {
            const std::optional<double> v = s.Number();
            if (!v)
                throw ImportError{TextId::ImportBadPathData, at};
            return *v;
        };
        auto pt = [&](bool rel) {
            const double x = num(), y = num();
            return rel ? PointF{cur.X + x, cur.Y + y} : PointF{x, y};
        };
        while (!s.AtEnd()) {
            // A number where a letter could stand repeats the previous command. That is impossible
            // at the very start and after Z, which takes no numbers.
            if (!s.StartsNumber()) {
                cmd = s.Take();
            } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
                throw ImportError{TextId::ImportBadPathData, at};
            }
            const bool rel = cmd >= 'a' && cmd <= 'z';
            const char c = static_cast<char>(rel ? cmd - 'a' + 'A' : cmd);
            m_shapes.CountPoints(1);
            switch (c) {
            case 'M':
                // pt reads cur before it is overwritten, so a relative move starts from the old
                // point.
                cur = start = pt(rel);
                cmd = rel ? 'l' : 'L';  // further pairs are lines
                break;
            case 'L': {
                const PointF p = pt(rel);
                Line(t, cur, p);
                cur = p;
                break;
            }
            case 'H': {
                const double x = num();
                const PointF p{rel ? cur.X + x : x, cur.Y};
                Line(t, cur, p);
                cur = p;
                break;
            }
            case 'V': {
                const double y = num();
                const PointF p{cur.X, rel ? cur.Y + y : y};
                Line(t, cur, p);
                cur = p;
                break;
            }
            case 'C':
            case 'S': {
                PointF c1;
                if (c == 'C') {
                    c1 = pt(rel);
                } else {
                    // The control point is mirrored at the current point: from (8,3) about (10,0)
                    // it becomes (12,-3). After any command other than C or S the current point
                    // itself is used.
                    c1 = (last == 'C' || last == 'S') ? PointF{2 * cur.X - ctrl.X, 2 * cur.Y - ctrl.Y} : cur;
                }
                // Both points are relative to the start of the curve, so cur may change only after
                // both are read.
                const PointF c2 = pt(rel), p = pt(rel);
                m_shapes.AddCubic(t, cur, c1, c2, p);
                ctrl = c2;
                cur = p;
                break;
            }
            case 'Q':
            case 'T': {
                const PointF c1 = c == 'Q'                       ? pt(rel)
                                  : (last == 'Q' || last == 'T') ? PointF{2 * cur.X - ctrl.X, 2 * cur.Y - ctrl.Y}
                                                                 : cur;
                const PointF p = pt(rel);
                m_shapes.AddQuadratic(t, cur, c1, p);
                // Stored even when it was mirrored, so that a chain of T commands goes on
                // mirroring from it.
                ctrl = c1;
                cur = p;
                break;
            }
            case 'A': {
                const double rx = num(), ry = num(), phi = num();
                const std::optional<bool> large = s.Flag(), sweep = s.Flag();
                if (!large || !sweep)
                    throw ImportError{TextId::ImportBadPathData, at};
                const PointF p = pt(rel);
                EllipticArc(t, cur, rx, ry, phi, *large, *sweep, p);
                cur = p;
                break;
            }
            case 'Z':
                Line(t, cur, start);
                // A command after Z without a new M continues from the start of the closed
                // subpath.
                cur = start;
                break;
            default: throw ImportError{TextId::ImportBadPathData, at};
            }
            // Always upper case, so the mirroring tests work for relative commands too. Any
            // command in between, even a line, ends the mirroring.
            last = c;
        }
    }

    // Both are references, so the options and shapes must outlive the reader.
    const ImportOptions& m_options;
    Shapes& m_shapes;
    // Empty means the whole drawing is wanted.
    std::vector<QString> m_wanted;
    std::vector<XNode> m_nodes;
    std::map<QString, std::uint32_t> m_ids;
};

}  // namespace

// Only a hint from the first bytes: the text may stand anywhere in head, even in a comment. Read
// makes the real check on the root element.
bool LooksLikeSvg(std::string_view head) { return head.find("<svg") != std::string_view::npos; }

// Segments go into shapes as the walk proceeds, so after an ImportError it may already hold part
// of the drawing.
void ReadSvg(QIODevice& device, const ImportOptions& options, Shapes& shapes)
{
    SvgReader(options, shapes).Read(device);
}

}  // namespace ruma::import
