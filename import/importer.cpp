/*
 * Turns an artwork file into program text. The leading bytes decide which reader fills a Shapes
 * object, BuildPath links its content into one wire path, and each path element becomes one
 * command line. Readers and BuildPath stop by throwing ImportError, which Import turns into the
 * result's error. Messages and the summary are put into words separately, from the result's data.
 */
#include "import/importer.h"

#include "common/textcodec.h"
#include "common/translations.h"
#include "import/contours.h"
#include "import/dxfreader.h"
#include "import/svgreader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace ruma::import {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The file's name for the comment line: Windows-1252, what has no form there as "_".
std::string CommentName(const std::string& path)
{
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    if (std::optional<std::string> cp = common::Utf8ToCp1252(name))
        return *cp;
    // Works on the bytes of the UTF-8 name, so a three-byte character becomes three underscores
    // and the line stays ASCII.
    std::string ascii;
    for (unsigned char c : name)
        ascii += c < 0x80 ? static_cast<char>(c) : '_';
    return ascii;
}

void Read(const std::string& path, const ImportOptions& o, Shapes& shapes)
{
    QFile file(QString::fromStdString(path));
    const QFileInfo info(file);
    if (info.isDir())
        throw ImportError{TextId::ImportUnreadable, {QStringLiteral("a folder")}};
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError{TextId::ImportUnreadable, {file.errorString()}};
    if (file.size() > o.maxFileBytes)
        throw ImportError{TextId::ImportTooLarge, {QString::number(o.maxFileBytes >> 20)}};
    // peek leaves the read position at the start, so ReadSvg still gets the whole file.
    const QByteArray head = file.peek(4096);
    const std::string_view h(head.constData(), static_cast<size_t>(head.size()));
    if (IsBinaryDxf(h))
        throw ImportError{TextId::ImportBinaryDxf, {}};
    if (LooksLikeDxf(h)) {
        // ReadDxf takes a FILE*, so the QFile is closed and the path opened again in binary mode.
        file.close();
        const std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
        if (!f)
            throw ImportError{TextId::ImportUnreadable, {QString::fromLocal8Bit(std::strerror(errno))}};
        ReadDxf(f.get(), o, shapes);
        return;
    }
    // An XML declaration alone is enough, as a long prolog can push the root element past the 4096
    // bytes peeked.
    if (LooksLikeSvg(h) || h.starts_with("<?xml")) {
        ReadSvg(file, o, shapes);
        return;
    }
    throw ImportError{TextId::ImportUnknownKind, {}};
}

}  // namespace

ImportResult Import(const std::string& path, const ImportOptions& options, const script::CommandTable& table)
{
    ImportResult r;
    // Curves are flattened a tenth of the tolerance close; the fit keeps the rest.
    Shapes shapes(std::clamp(options.tolerance / 10, 1e-4, 0.05), options.maxPoints);
    try {
        Read(path, options, shapes);
        r.summary.entities = shapes.entities;
        r.summary.skipped = shapes.skipped;
        r.warnings = shapes.warnings;
        r.path = BuildPath(shapes, options, r.summary);
    } catch (const ImportError& e) {
        // A throw from BuildPath leaves the counts and warnings already copied; one from Read
        // leaves them empty. ok stays false either way.
        r.error = {e.text, e.args};
        r.path.clear();
        return r;
    }
    shapes = Shapes(0, 0);  // the pieces are in the path now
    ImportSummary& s = r.summary;
    if (s.duplicates > 0)
        r.warnings.push_back({TextId::ImportDuplicates, {QString::number(s.duplicates)}});
    if (options.areaWidth > 0 && options.areaHeight > 0 &&
        (s.minX < 0 || s.minY < 0 || s.maxX > options.areaWidth || s.maxY > options.areaHeight))
        r.warnings.push_back(
            {TextId::ImportBeyondArea, {QString::number(options.areaWidth), QString::number(options.areaHeight)}});

    const std::string to = table.LongWord(script::CmdZumPunkt), arc = table.LongWord(script::CmdBogen);
    r.program.reserve(r.path.size() + 1);
    r.program.push_back("* Import: " + CommentName(path));
    std::string line;
    for (const script::ContourElement& e : r.path) {
        line = e.arc ? arc : to;
        // End point first, then the via point: an arc writes all four numbers, a line only the
        // first two, so a line to (12.5, 3) ends in "12.5 3".
        const double values[] = {e.to.X, e.to.Y, e.via.X, e.via.Y};
        for (int k = 0; k < (e.arc ? 4 : 2); ++k) {
            line += ' ';
            line += script::FormatNumber(values[k]);
        }
        r.program.push_back(line);
    }
    r.ok = true;
    return r;
}

QString MessageText(const ImportMessage& message, const QString& file)
{
    // QString::arg fills the lowest placeholder left. An error gives %1 to the file, so its
    // arguments start at %2; a warning's first argument lands in %1. The test relies on the order
    // of TextId, with errors before ImportBeyondArea.
    QString text = common::Text(message.text);
    // Warnings carry no file name; errors name it first.
    if (message.text < TextId::ImportBeyondArea)
        text = text.arg(file);
    for (const QString& a : message.args)
        text = text.arg(a);
    return text;
}

std::string SummaryLine(const ImportSummary& s)
{
    std::string out = "read " + std::to_string(s.entities) + " entities";
    if (!s.skipped.empty()) {
        out += ", skipped";
        // The separator changes after the first kind, as in "skipped 2 TEXT, 1 text".
        const char* sep = " ";
        for (const auto& [kind, n] : s.skipped) {
            out += sep + std::to_string(n) + " " + kind;
            sep = ", ";
        }
    }
    out += "; " + std::to_string(s.contours) + " contours (" + std::to_string(s.closed) + " closed)";
    out += ", path length " + script::FormatNumber(s.pathLength) + " mm";
    out += ", size " + script::FormatNumber(s.maxX - s.minX) + " x " + script::FormatNumber(s.maxY - s.minY) + " mm";
    return out;
}

}  // namespace ruma::import
