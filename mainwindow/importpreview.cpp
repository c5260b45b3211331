/*
 * Turns typed options into an import and the import's result into the texts a dialog shows. The
 * setters store a value and mark the preview stale only if it differs; Recompute runs the import
 * with the stored options and clears the mark. The text methods just read the last result and
 * return nothing before the first import. They do not check for staleness, so after a change the
 * caller has to recompute before showing them.
 */
#include "mainwindow/importpreview.h"

#include "common/stringhelpers.h"
#include "common/translations.h"

#include <charconv>
#include <cmath>

namespace ruma::mainwindow {

using common::Text;

namespace {

const import::OptionLimits& Limits(ImportNumber field)
{
    switch (field) {
    case ImportNumber::Tolerance: return import::kToleranceLimits;
    case ImportNumber::Gap: return import::kGapLimits;
    case ImportNumber::Scale: break;
    }
    return import::kScaleLimits;
}

// A template so that it serves both kinds of access: SetNumber gets a reference it can write
// through, the const NumberText a read-only one.
template <class Options>
auto& Option(Options& o, ImportNumber field)
{
    return field == ImportNumber::Tolerance ? o.tolerance : field == ImportNumber::Gap ? o.gap : o.scale;
}

// The reasons the readers give in place of an entity's kind; other kinds
// are the file's own names (DXF entity types) and are shown as they are.
QString KindText(const std::string& kind)
{
    struct Reason {
        const char* kind;
        TextId text;
    };
    // The match is exact, so these spellings must stay the same as those the readers put into the
    // summary; a kind that differs is shown untranslated.
    static const Reason kReasons[] = {{"paper space", TextId::ImportSkippedPaperSpace},
                                      {"hidden layer", TextId::ImportSkippedHiddenLayer},
                                      {"other layer", TextId::ImportSkippedOtherLayer},
                                      {"text", TextId::ImportSkippedText},
                                      {"image", TextId::ImportSkippedImage}};
    for (const Reason& r : kReasons)
        if (kind == r.kind)
            return Text(r.text);
    return QString::fromStdString(kind);
}

}  // namespace

// With 4 places, 0.02 goes from "0.0200" to "0.02" to "0,02", and 5 from "5.0000" to "5". A tiny
// negative such as -0.00001 becomes "-0" and then "0".
QString DecimalText(double value, int places)
{
    QString s = QString::number(value, 'f', places);
    // Zeros are cut only behind a point; with 0 places "100" would otherwise shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Nothing is imported yet: m_stale starts as true, so the first Refresh does it. The table is kept
// as a reference and must outlive the preview.
ImportPreview::ImportPreview(QString file, double areaWidth, double areaHeight, const script::CommandTable& table)
    : m_file(std::move(file)), m_table(table)
{
    m_options.areaWidth = areaWidth;
    m_options.areaHeight = areaHeight;
}

QString ImportPreview::SetNumber(ImportNumber field, const QString& text)
{
    const import::OptionLimits& limits = Limits(field);
    const std::string s = common::DecimalPoint(common::Trim(text.toStdString()));
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The enum's value is the index, so m_invalid needs one entry for each ImportNumber.
    bool& invalid = m_invalid[static_cast<int>(field)];
    // The end is compared because from_chars stops quietly at the first foreign character: "12abc"
    // would pass as 12. It also reads "nan", which no comparison with the limits would catch,
    // hence isfinite.
    invalid = s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < limits.min ||
              v > limits.max;
    if (invalid)
        return Text(TextId::ImportNumberRange).arg(DecimalText(limits.min, 4), DecimalText(limits.max, 4));
    double& option = Option(m_options, field);
    // The values are compared, not the texts, so typing "0,020" over "0,02" causes no new import.
    if (option != v) {
        option = v;
        m_stale = true;
    }
    return {};
}

QString ImportPreview::NumberText(ImportNumber field) const { return DecimalText(Option(m_options, field), 4); }

// Blank parts are dropped: "A, ,B" gives A and B. Order and repeats are kept, so "B,A" after "A,B"
// counts as a change.
void ImportPreview::SetLayers(const QString& text)
{
    std::vector<std::string> layers;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            layers.push_back(name.toStdString());
    }
    if (layers != m_options.layers) {
        m_options.layers = std::move(layers);
        m_stale = true;
    }
}

QString ImportPreview::LayersText() const
{
    QStringList names;
    for (const std::string& l : m_options.layers)
        names << QString::fromStdString(l);
    return names.join(QStringLiteral(", "));
}

void ImportPreview::SetKeepPosition(bool keep)
{
    if (keep != m_options.keepPosition) {
        m_options.keepPosition = keep;
        m_stale = true;
    }
}

void ImportPreview::Recompute()
{
    m_result = import::Import(m_file.toStdString(), m_options, m_table);
    // Cleared when the import reports an error too, so a bad file is not read again by Refresh
    // until an option changes.
    m_stale = false;
    m_computed = true;
}

bool ImportPreview::Refresh()
{
    if (!m_stale)
        return false;
    Recompute();
    return true;
}

bool ImportPreview::CanTake() const
{
    // The invalid flags are needed besides m_stale: a refused number leaves the option alone, so
    // the preview may look up to date while the field shows something else.
    return m_computed && !m_stale && m_result.ok && !m_invalid[0] && !m_invalid[1] && !m_invalid[2];
}

QString ImportPreview::ErrorText() const
{
    return m_computed && !m_result.ok ? import::MessageText(m_result.error, m_file) : QString();
}

QString ImportPreview::SizeText() const
{
    if (!m_computed || !m_result.ok)
        return {};
    const import::ImportSummary& s = m_result.summary;
    // The extent, not the position: x from -5 to 20.5 is shown as "25,5".
    return Text(TextId::ImportSize).arg(DecimalText(s.maxX - s.minX, 1), DecimalText(s.maxY - s.minY, 1));
}

QString ImportPreview::SummaryText() const
{
    if (!m_computed || !m_result.ok)
        return {};
    const import::ImportSummary& s = m_result.summary;
    return Text(TextId::ImportContours)
        .arg(QString::number(s.entities), QString::number(s.contours), QString::number(s.closed),
             DecimalText(s.pathLength, 1));
}

QStringList ImportPreview::SkippedLines() const
{
    QStringList lines;
    // Unlike the size and the warnings, the skipped kinds are also listed for a failed import.
    if (!m_computed)
        return lines;
    // The count is filled in before the kind, so a "%1" inside a name from the file is not taken
    // for a placeholder.
    for (const auto& [kind, n] : m_result.summary.skipped)
        lines << QStringLiteral("%1 \u00d7 %2").arg(n).arg(KindText(kind));
    return lines;
}

QStringList ImportPreview::WarningLines() const
{
    QStringList lines;
    if (!m_computed || !m_result.ok)
        return lines;
    for (const import::ImportMessage& w : m_result.warnings)
        lines << import::MessageText(w, m_file);
    return lines;
}

}  // namespace ruma::mainwindow
