// The import dialog's rules without the window: the chosen drawing, the
// options as the user types them (the command line's defaults and limits),
// the import made with them and what the dialog shows of it: the size, the
// counts of what was skipped, the warnings, or the sentence why the file
// gives no program.
#pragma once
#include "import/importer.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace ruma::mainwindow {

enum class ImportNumber { Tolerance, Gap, Scale };

class ImportPreview {
public:
    // file: the drawing's path; the working area (mm) is what the warning
    // compares the shape with.
    ImportPreview(QString file, double areaWidth, double areaHeight,
                  const script::CommandTable& table = script::Vocabulary());

    QString File() const { return m_file; }
    const import::ImportOptions& Options() const { return m_options; }

    // A number field as typed ("," or "."). Outside the limits or no number:
    // the sentence to show, and the option keeps its value; the preview then
    // cannot be taken until the field is right again.
    QString SetNumber(ImportNumber field, const QString& text);
    // The option as the field shows it ("0,02").
    QString NumberText(ImportNumber field) const;
    bool NumberValid(ImportNumber field) const { return !m_invalid[static_cast<int>(field)]; }
    // Layer names separated by commas; empty: every layer.
    void SetLayers(const QString& text);
    QString LayersText() const;
    void SetKeepPosition(bool keep);

    // Whether an option changed since the last import.
    bool Stale() const { return m_stale; }
    // Imports the file with the options (the window shows a busy cursor).
    void Recompute();
    // Recomputes when Stale(); true when it did.
    bool Refresh();

    bool Ok() const { return m_result.ok; }
    // Ersetzen and Anhängen: an import without error, made with the options
    // as they stand, every field valid.
    bool CanTake() const;
    const import::ImportResult& Result() const { return m_result; }

    // What the dialog shows; empty while nothing was imported.
    QString ErrorText() const;
    QString SizeText() const;
    QString SummaryText() const;
    // One line for each kind skipped ("3 × TEXT"), in the order of the kinds.
    QStringList SkippedLines() const;
    QStringList WarningLines() const;

private:
    QString m_file;
    const script::CommandTable& m_table;
    import::ImportOptions m_options;
    bool m_invalid[3] = {false, false, false};
    bool m_stale = true;
    bool m_computed = false;
    import::ImportResult m_result;
};

// A number as the dialog shows it: at most `places` decimals, a decimal comma.
QString DecimalText(double value, int places);

}  // namespace ruma::mainwindow
