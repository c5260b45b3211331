/*
 * Turns the bytes of program files into Windows-1252 text lines and back, and rewrites such lines:
 * into another command vocabulary, moved by an offset, joined to a second program, or built from
 * Lintra records. Opening runs through the size, line and NUL checks, then decoding, the language
 * and picture markers, removal of the header fields and, where asked for, translation; saving puts
 * headers in front again and writes the file as a whole. Refusals travel as a TextId in the result
 * structs, with the system's reason beside it where a read or write failed. No state is kept here
 * between calls: command tables come in as arguments or are loaded from vocabulary files.
 */
#include "programfile.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/inifile.h"
#include "common/loginnames.h"
#include "common/paths.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "script/parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace ruma::script {

namespace fs = std::filesystem;
using common::LowerAnsi;

namespace {

using common::CutWords;
using common::JoinWords;

// Loading looks for both wordings whatever the program's language, so a header written under the
// other language is removed too.
constexpr const char* kGroupMarkerDe = "* Gruppe:";
constexpr const char* kGroupMarkerEn = "* Group:";
// The blank at the end belongs to the marker; the author's name is taken from right behind it.
constexpr const char* kNameMarker = "* Name: ";
constexpr const char* kCrLf = "\r\n";
// Counted in bytes of the Windows text, where one character is one byte.
constexpr std::size_t kMaxAuthorChars = 255;
// Lintra coordinates are millimetres; beyond a kilometre a value is no
// drawing but a broken file.
constexpr double kLintraLimit = 1e6;

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// One to eight ASCII letters. The code becomes part of a vocabulary file name and of the language
// line, so separators, dots and line breaks must not get through.
bool ValidLanguageCode(std::string_view code)
{
    if (code.empty() || code.size() > 8)
        return false;
    for (char c : code)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The login's rules for the names of the header line; no login (empty
// names) writes empty fields.
bool HeaderNamesFit(const SaveOptions& o)
{
    // An empty group is let through here; an empty user name is left to IsValidUserName to decide.
    return (o.group.empty() || common::IsValidGroupName(o.group)) && common::IsValidUserName(o.user);
}

// Drops lines of less than two characters from the end, so a last line holding a single character
// goes as well as an empty one. Short lines further up stay.
void DropShortTrailingLines(std::vector<std::string>& lines)
{
    while (!lines.empty() && lines.back().size() < 2)
        lines.pop_back();
}

// The file's bytes as Windows text lines, or the reason they are refused.
// A file written in UTF-8 is taken as such; the conversion of DOS umlauts
// then has nothing to do.
bool DecodeProgramBytes(std::string_view bytes, bool& rmp, std::vector<std::string>& lines)
{
    // A NUL byte marks the file as no text. This comes first, before any conversion is tried.
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    // The byte order mark is three bytes long and must not reach the first line, whether or not
    // the conversion below succeeds.
    const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    bool high = false;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    // Pure ASCII without a mark skips the conversion: it reads the same in all the encodings
    // handled here, and rmp keeps the value the caller gave it.
    if (bom || high) {
        if (auto converted = common::Utf8ToCp1252(bom ? bytes.substr(3) : bytes)) {
            // Tells the caller that the lines are Windows text already. Without it KsrToWindows
            // would run over them and turn, for example, 0xE1 (á in Windows-1252) into ß.
            rmp = true;
            lines = common::SplitLines(*converted);
            return true;
        }
        // Not valid UTF-8, or not expressible in Windows-1252: the bytes are taken as single-byte
        // text, and rmp still says whether they are DOS or Windows.
        bytes = bom ? bytes.substr(3) : bytes;
    }
    // Plain bytes are split as they are, without a copy of the whole file.
    lines = common::SplitLines(bytes);
    return true;
}

// Removes the rest of the line from pos; the line goes altogether when
// nothing but blanks is left of it.
void RemoveToEndOfLine(std::string& text, size_t pos)
{
    size_t end = text.find(kCrLf, pos);
    // The last line break before pos; the line starts two characters behind it, or at 0 when pos
    // is in the first line.
    size_t lineStart = text.rfind(kCrLf, pos);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 2;
    // True when the first character that is no blank lies at pos or later. For "  * Name: X" with
    // pos at the star the line goes with its line break; for "10 * Name: X" the "10 " in front
    // stays.
    bool blankBefore = text.find_first_not_of(' ', lineStart) >= pos;
    if (end == std::string::npos)
        text.erase(pos);
    else if (blankBefore)
        text.erase(lineStart, end + 2 - lineStart);
    else
        text.erase(pos, end - pos);
}

void RemoveGroupMarker(std::string& text, const char* marker)
{
    // Takes out the first occurrence only. When another star follows on the same line, just the
    // part up to that star goes: "* Gruppe: 5a * Name: Bo" becomes "* Name: Bo", which leaves the
    // name for ProcessHeaders to read.
    size_t p = text.find(marker);
    if (p == std::string::npos)
        return;
    size_t end = text.find(kCrLf, p);
    // The search starts behind the marker's own star, which would otherwise be found at once.
    size_t star = text.find('*', p + 1);
    if (star != std::string::npos && (end == std::string::npos || star < end)) {
        text.erase(p, star - p);
        return;
    }
    RemoveToEndOfLine(text, p);
}

// Strips the language, group and name fields and keeps the author's name in out. The lines are
// joined first because the markers are removed by position in one text, where a whole line can
// vanish together with its line break. Saving writes the fields anew, so they don't pile up.
void ProcessHeaders(std::vector<std::string>& lines, LoadedProgram& out)
{
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += kCrLf;
    }
    if (size_t p = text.find(kLangMarker); p != std::string::npos)
        RemoveToEndOfLine(text, p);
    RemoveGroupMarker(text, kGroupMarkerDe);
    RemoveGroupMarker(text, kGroupMarkerEn);
    if (size_t p = text.find(kNameMarker); p != std::string::npos) {
        size_t from = p + std::char_traits<char>::length(kNameMarker);
        size_t end = text.find(kCrLf, from);
        std::string author = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        author.resize(std::min(author.size(), kMaxAuthorChars));
        // The name must be copied out before the removal below deletes it from the text.
        out.author = std::move(author);
        RemoveToEndOfLine(text, p);
    }
    lines = common::SplitLines(text);
}

// Lists the long and the short word of each command in code order: code n has its long word at
// index 2 * (n - 1) and its short word right after it. The layout does not depend on the table, so
// an index found in one language's list names the same command word in another's.
std::vector<std::string> ListOfWords(const CommandTable& table, bool lower)
{
    std::vector<std::string> words;
    words.reserve(2 * kCommandCount);
    for (int code = 1; code <= kCommandCount; ++code) {
        words.push_back(lower ? LowerAnsi(table.LongWord(code)) : table.LongWord(code));
        words.push_back(lower ? LowerAnsi(table.ShortWord(code)) : table.ShortWord(code));
    }
    return words;
}

// The end point of the first or last point command of a line.
std::optional<PointF> PointOfLine(std::string_view line, bool last, const CommandTable& table)
{
    // The comment is cut off first, so a command word inside it doesn't count. Without a star,
    // find gives npos and the whole line stays.
    line = line.substr(0, line.find('*'));
    std::vector<std::string> words;
    // Empty words are dropped here so that the two numbers are found at i + 1 and i + 2 however
    // many blanks stand between them.
    for (std::string& w : CutWords(line))
        if (!w.empty())
            words.push_back(std::move(w));
    std::optional<PointF> found;
    for (size_t i = 0; i < words.size(); ++i) {
        if (!IsWordOf(words[i], CmdZumPunkt, table) && !IsWordOf(words[i], CmdBogen, table))
            continue;
        PointF p;
        // Both numbers must be there, readable and finite; otherwise this command is passed over
        // and the search goes on. For a command with more than two numbers the first pair is the
        // one taken.
        if (i + 2 < words.size() && ParseNumber(words[i + 1], p.X) && ParseNumber(words[i + 2], p.Y) &&
            std::isfinite(p.X) && std::isfinite(p.Y)) {
            // With last set the search runs on, and a later point in the line replaces this one.
            found = p;
            if (!last)
                return found;
        }
    }
    return found;
}

// Goes through the lines from the end or from the start and stops at the first line that yields a
// point. Lines without a usable point are skipped; nullopt means the program has none.
std::optional<PointF> ProgramPoint(const std::vector<std::string>& lines, bool last, const CommandTable& table)
{
    if (last) {
        // The index is unsigned, so it is tested before it is lowered; an empty program ends the
        // loop at once.
        for (size_t i = lines.size(); i-- > 0;)
            if (auto p = PointOfLine(lines[i], true, table))
                return p;
    } else {
        for (const std::string& l : lines)
            if (auto p = PointOfLine(l, false, table))
                return p;
    }
    return std::nullopt;
}

// Millions of empty lines fit in the size limit but not in memory as
// lines; such a file is no program anyone wrote.
bool TooManyLines(std::string_view bytes)
{
    // Counted on the raw bytes, before anything is split, since splitting is what would use up the
    // memory.
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) >= kMaxProgramLines;
}

TextId ReadErrorText(const common::FileBytes& f)
{
    // A missing file counts as unreadable here; OpenProgram looks at the status itself to tell the
    // two apart.
    return f.status == common::ReadStatus::TooLarge ? TextId::ProgramTooLarge : TextId::ProgramUnreadable;
}

// A program file's bytes within the limits of size and lines: None when
// they are read, else the message (f.reason holds the system's).
TextId ReadProgramBytes(const std::string& path, common::FileBytes& f)
{
    // f is filled on failure too, so callers can still use its status and reason.
    f = common::ReadWholeFile(path, kMaxProgramBytes);
    if (!f.ok())
        return ReadErrorText(f);
    return TooManyLines(f.bytes) ? TextId::ProgramTooManyLines : TextId::None;
}

// A Lintra number: "." or "," as decimal point; anything else reads as 0.
bool LintraNumber(std::string_view field, double& v)
{
    std::string t(field);
    // Blanks and control characters are trimmed at both ends; the cast keeps bytes from 0x80 on
    // from counting as negative and being trimmed with them.
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.pop_back();
    size_t start = 0;
    while (start < t.size() && static_cast<unsigned char>(t[start]) <= ' ')
        ++start;
    t.erase(0, start);
    if (size_t c = t.find(','); c != std::string::npos)
        t[c] = '.';
    // False comes back only for a readable, finite number beyond the limit. An empty field, text
    // or an infinite value gives 0 and true, and exactly 1e6 is still accepted.
    v = 0;
    if (t.empty() || !ParseNumber(t, v) || !std::isfinite(v)) {
        v = 0;
        return true;
    }
    return std::fabs(v) <= kLintraLimit;
}

// Degrees brought into [0, 360) before the angle rules, so that exports
// with angles beyond one turn give the same arcs as their plain form.
double DegreesOf(double radians)
{
    // fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -450
    // degrees gives -90 and then 270.
    double d = std::fmod(RadToDeg(radians), 360.0);
    if (d < 0)
        d += 360.0;
    return d;
}

}  // namespace

// Decides by the extension alone, in either case, whether a file's single-byte text is taken as
// Windows text or as DOS text.
bool IsRmpPath(std::string_view path)
{
    std::string ext = fs::path(std::string(path)).extension().string();
    return common::EqualsIgnoreCase(ext, ".rmp");
}

// Replaces seven DOS codes byte for byte, so length and line breaks stay as they were and the
// function works on a line or on a whole text. Other bytes pass unchanged. It must not be used on
// text that is in the Windows code page already, where 0xE1 is another letter.
std::string KsrToWindows(std::string_view line)
{
    std::string out(line);
    for (char& c : out) {
        // Where char is signed, 0x84 would arrive as a negative number and match none of the cases
        // without this cast.
        switch (static_cast<unsigned char>(c)) {
        case 0x84: c = '\xE4'; break;  // ä
        case 0x94: c = '\xF6'; break;  // ö
        case 0x81: c = '\xFC'; break;  // ü
        case 0x8E: c = '\xC4'; break;  // Ä
        case 0x99: c = '\xD6'; break;  // Ö
        case 0x9A: c = '\xDC'; break;  // Ü
        case 0xE1: c = '\xDF'; break;  // ß
        default: break;
        }
    }
    return out;
}

// Samples are read as full code page 850, unlike programs, where KsrToWindows converts just the
// German letters.
std::vector<std::string> SampleLines(std::string_view bytes)
{
    std::vector<std::string> lines = common::SplitLines(common::Cp850ToCp1252(bytes));
    for (std::string& l : lines)
        common::ToDecimalPoint(l);
    return lines;
}

// The first line with the marker settles the language; a later one is not looked at, even when the
// first holds no usable code. Two characters are read: "EN" gives "en", while "e1" or a lone "e"
// falls back to "de", as does a program without a marker.
std::string ProgramLanguage(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) {
        size_t p = l.find(kLangMarker);
        if (p == std::string::npos)
            continue;
        std::string code = common::LowerAscii(l.substr(p + std::char_traits<char>::length(kLangMarker), 2));
        return code.size() == 2 && ValidLanguageCode(code) ? code : std::string("de");
    }
    return "de";
}

// Loading and saving both take the marker from here, so they agree on it. Any language other than
// "de" uses the English form.
std::string PictureMarker(std::string_view language) { return language == "de" ? "* [BILD=" : "* [PICT="; }

std::string PictureOffsetMarker(std::string_view language)
{
    return language == "de" ? "* [BILDVERSATZ=" : "* [PICTOFFSET=";
}

namespace {

// "x;y]" after the marker: two whole numbers of mm, or nothing.
std::optional<std::pair<std::int32_t, std::int32_t>> ParsePictureOffset(std::string_view rest)
{
    // Both signs must be there, and the semicolon must come before the bracket, or the ranges
    // given to from_chars below would be wrong.
    const size_t close = rest.find(']');
    const size_t sep = rest.find(';');
    if (close == std::string_view::npos || sep == std::string_view::npos || sep > close)
        return std::nullopt;
    std::int32_t x = 0, y = 0;
    const char* b = rest.data();
    auto rx = std::from_chars(b, b + sep, x);
    auto ry = std::from_chars(b + sep + 1, b + close, y);
    // Each number has to fill its part completely: "12;-5]" gives 12 and -5, while "12.5;3]" and "
    // 12;3]" are refused, since from_chars stops at the point and skips no blanks.
    if (rx.ec != std::errc() || rx.ptr != b + sep || ry.ec != std::errc() || ry.ptr != b + close)
        return std::nullopt;
    // Far outside any working area: no offset a picture was moved to.
    if (std::abs(std::int64_t(x)) > 100000 || std::abs(std::int64_t(y)) > 100000)
        return std::nullopt;
    return std::pair{x, y};
}

}  // namespace

// Works on bytes in memory and touches no file except the vocabularies. rmp is a copy that
// DecodeProgramBytes may set to true, which then switches off the DOS conversion for the lines.
LoadedProgram LoadProgramText(std::string_view bytes, bool rmp, const ProgramLoadOptions& options)
{
    LoadedProgram out;
    std::vector<std::string> raw;
    if (!DecodeProgramBytes(bytes, rmp, raw)) {
        out.message = TextId::ProgramNotText;
        return out;
    }
    // The language has to be known before the loop, as the picture markers depend on it.
    out.language = ProgramLanguage(raw);
    const std::string marker = PictureMarker(out.language);
    const std::string offsetMarker = PictureOffsetMarker(out.language);
    out.lines.reserve(raw.size());
    for (std::string& line : raw) {
        if (!rmp)
            line = KsrToWindows(line);
        common::ToDecimalPoint(line);
        if (size_t p = line.find(marker); p != std::string::npos) {
            size_t from = p + marker.size();
            // The last character of the line is left out as the closing bracket. A line that ends
            // right at the marker yields no picture.
            if (line.size() > from)
                out.pictures.push_back(line.substr(from, line.size() - 1 - from));
        }
        // A later valid offset replaces an earlier one; one that can't be read leaves the earlier
        // one in place.
        if (size_t p = line.find(offsetMarker); p != std::string::npos)
            if (auto o = ParsePictureOffset(std::string_view(line).substr(p + offsetMarker.size())))
                out.pictureOffset = o;
        out.lines.push_back(std::move(line));
    }
    // Headers go first, then the short lines at the end, since removing a header can leave such
    // lines last.
    ProcessHeaders(out.lines, out);
    DropShortTrailingLines(out.lines);
    std::string current = options.currentLanguage.empty() ? std::string("de") : options.currentLanguage;
    // An empty folder switches translation off. If a vocabulary can't be loaded, the program is
    // still returned, in its own language, with the file that was missing.
    if (!options.vocabularyFolder.empty() && out.language != common::LowerAscii(current)) {
        TranslateResult t = TranslateProgram(out.lines, out.language, current, options.vocabularyFolder);
        if (!t.ok) {
            out.missingVocabulary = t.missingFile;
            out.vocabulary = t.vocabulary;
        }
    }
    return out;
}

// Gives the file as one text with headers, markers and language untouched. The limits and the
// choice of encoding match those of OpenProgram.
ProgramText ReadProgramText(const std::string& path)
{
    ProgramText r;
    common::FileBytes f;
    r.message = ReadProgramBytes(path, f);
    r.reason = f.reason;
    if (r.message != TextId::None)
        return r;
    std::string_view bytes(f.bytes);
    if (bytes.find('\0') != std::string_view::npos) {
        r.message = TextId::ProgramNotText;
        return r;
    }
    bool rmp = IsRmpPath(path);
    // As DecodeProgramBytes reads it, without cutting it into lines.
    const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    const bool high =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::optional<std::string> converted;
    // Stays empty for plain ASCII as well as for a failed conversion; both then take the bytes as
    // they are.
    if (bom || high)
        converted = common::Utf8ToCp1252(bom ? bytes.substr(3) : bytes);
    if (converted) {
        r.text = std::move(*converted);
        // Keeps the DOS conversion below from running over converted text.
        rmp = true;
    } else if (bom) {
        r.text.assign(bytes.substr(3));
    } else {
        // Moving the bytes out ends the use of the view on them; nothing below may read bytes any
        // more.
        r.text = std::move(f.bytes);
    }
    // The DOS umlauts are single bytes; line breaks stay where they are.
    if (!rmp && high)
        r.text = KsrToWindows(r.text);
    r.ok = true;
    return r;
}

// The same text cut into lines; on failure the lines stay empty and message and reason are passed
// on.
ProgramLines ReadProgramLines(const std::string& path)
{
    ProgramLines r;
    ProgramText t = ReadProgramText(path);
    r.ok = t.ok;
    r.message = t.message;
    r.reason = std::move(t.reason);
    if (t.ok)
        r.lines = common::SplitLines(t.text);
    return r;
}

// Reads, decodes and prepares a program, then looks for its picture on this machine. The result is
// ok only when the end is reached; a picture that isn't found does not stop the opening.
OpenResult OpenProgram(const std::string& path, const ProgramLoadOptions& options)
{
    OpenResult r;
    common::FileBytes f;
    const TextId refused = ReadProgramBytes(path, f);
    r.reason = f.reason;
    // Must come before the check of refused, because a missing file has a message there too.
    if (f.status == common::ReadStatus::Missing)
        return r;  // nothing changes, nothing to say
    if (refused != TextId::None) {
        r.message = refused;
        return r;
    }
    r.program = LoadProgramText(f.bytes, IsRmpPath(path), options);
    if (r.program.message != TextId::None) {
        r.message = r.program.message;
        return r;
    }
    const std::string folder = fs::path(path).parent_path().string();
    const common::PlaceholderFolders places = common::DefaultPlaceholderFolders();
    // The markers hold Windows paths in Windows-1252, so they are converted to UTF-8 and to a
    // local path, with the program's folder as base. If several pictures exist, the last one found
    // is used.
    for (const std::string& picture : r.program.pictures) {
        std::string local =
            common::WindowsPathToLocal(common::Cp1252ToUtf8(picture), places, folder.empty() ? "." : folder, false);
        std::error_code ec;
        if (!local.empty() && fs::is_regular_file(local, ec))
            r.picture = local;
    }
    r.title = FileNameOf(path);
    // Saving goes to the .rmp name even when a file with another extension was opened, which fits
    // the Windows text that saving writes.
    r.fileName = fs::path(path).replace_extension(".rmp").string();
    r.ok = true;
    return r;
}

// Works on its own copy of the lines and returns them with the headers in front. With all parts
// present the order is language, group and name, the program's first line, picture, offset, then
// the rest; the picture goes to the very top of the program's lines if no star was met.
std::vector<std::string> AddSaveHeaders(std::vector<std::string> lines, const std::string& path,
                                        const SaveOptions& options, std::string* picturePath, bool* pictureLineSkipped)
{
    const bool german = options.language == "de";
    if (!options.picture.empty()) {
        // The picture is kept beside the program; an untitled one is named
        // after the program.
        std::error_code ec;
        fs::path program = fs::absolute(path, ec);
        if (ec)
            program = path;
        // Only the file name of the picture is kept; its folder becomes that of the program.
        std::string name = FileNameOf(options.picture);
        if (common::EqualsIgnoreCase(name, options.untitledPictureName))
            name = program.stem().string() + ".bmp";
        const std::string target = (program.parent_path() / name).string();
        // Reported even when the picture line itself can't be written.
        if (picturePath)
            *picturePath = target;
        const std::string marker = PictureMarker(options.language);
        std::optional<std::string> targetText = common::Utf8ToCp1252(target);
        // A path with a line break in it would end the picture line early.
        if (targetText && std::any_of(targetText->begin(), targetText->end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
            targetText.reset();
        // A path that doesn't fit into Windows-1252, or holds a control character, leaves the
        // picture line out; the caller is told so.
        if (pictureLineSkipped)
            *pictureLineSkipped = !targetText;
        const std::string pictureLine = marker + targetText.value_or(std::string()) + "]";
        // One picture line only: every earlier one (also one for another
        // picture name) is replaced by the new one.
        const std::string offsetMarker = PictureOffsetMarker(options.language);
        bool starMet = false, removed = false;
        // Runs also when no new line can be written, so that no line for the old picture is left
        // behind. After an erase i stays, since the next line has moved to that index.
        for (size_t i = 0; i < lines.size();) {
            if (lines[i].find(offsetMarker) != std::string::npos) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (lines[i].find(marker) != std::string::npos) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                continue;
            }
            // Counts a star only before the first removed picture line: one that was already at
            // the top is thus replaced at the top, and one below a comment line goes back below
            // the first line.
            if (!removed && lines[i].find('*') != std::string::npos)
                starMet = true;
            ++i;
        }
        size_t at = starMet && !lines.empty() ? 1 : 0;
        // The offset goes directly below the picture line and is left out when both parts are 0,
        // so a missing offset line stands for no offset.
        if (targetText) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), pictureLine);
            if (options.pictureOffsetX != 0 || options.pictureOffsetY != 0)
                lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at + 1),
                             offsetMarker + std::to_string(options.pictureOffsetX) + ";" +
                                 std::to_string(options.pictureOffsetY) + "]");
        }
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += kCrLf;
    }
    // A name that breaks the login's rules (a line break above all) would
    // write lines of its own into the program.
    const bool namesFit = HeaderNamesFit(options);
    // A program of one line or none gets no group line, and one that already holds the marker
    // anywhere gets no second one.
    if (namesFit && lines.size() > 1 && text.find(german ? "* Gruppe" : "* Group") == std::string::npos)
        lines.insert(lines.begin(),
                     std::string(german ? "* Gruppe: " : "* Group: ") + options.group + " * Name:   " + options.user);
    // Inserted after the group line so that it ends up above it, as the first line of the file.
    if (text.find(kLangMarker) == std::string::npos && ValidLanguageCode(options.language))
        lines.insert(lines.begin(), kLangMarker + options.language);
    return lines;
}

// Checks names and language before anything is written. On success r.lines holds the lines as they
// are in the file, headers included, for the caller to go on with.
SaveResult SaveProgram(const std::string& path, std::vector<std::string> lines, const SaveOptions& options)
{
    SaveResult r;
    if (!HeaderNamesFit(options) || !ValidLanguageCode(options.language)) {
        r.message = TextId::HeaderNamesInvalid;
        return r;
    }
    r.lines = AddSaveHeaders(std::move(lines), path, options, &r.picturePath, &r.pictureLineSkipped);
    std::string bytes;
    for (const std::string& l : r.lines) {
        bytes += l;
        bytes += kCrLf;
    }
    std::error_code ec;
    // Asked before the write, whose outcome would change the answer. symlink_status does not
    // follow links, so a link whose target is gone counts as existing.
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    if (!common::WriteFileAtomically(path, bytes, &r.reason)) {
        // "The old file is unchanged" only where there was one.
        r.message = existed ? TextId::ProgramNotSaved : TextId::NewProgramNotSaved;
        return r;
    }
    r.ok = true;
    return r;
}

// Replaces command words by their position in the two word lists. Comparison ignores case, the new
// word takes the target table's spelling, and a long word becomes a long word, a short one a short
// one. Numbers and unknown words stay, as does the comment from the star on.
void TranslateLines(std::vector<std::string>& lines, const CommandTable& from, const CommandTable& to)
{
    const std::vector<std::string> source = ListOfWords(from, true);
    const std::vector<std::string> target = ListOfWords(to, false);
    for (std::string& line : lines) {
        size_t star = line.find('*');
        std::string comment = star == std::string::npos ? std::string() : line.substr(star);
        std::vector<std::string> words = CutWords(std::string_view(line).substr(0, star));
        for (std::string& w : words) {
            // Empty words are not looked up but stay in the list, so JoinWords gets them back.
            if (w.empty())
                continue;
            const std::string lw = LowerAnsi(w);
            // lw holds the word as it was, so a word just put in is not translated again; the
            // first match wins.
            for (size_t n = 0; n < source.size(); ++n)
                if (source[n] == lw) {
                    w = target[n];
                    break;
                }
        }
        line = JoinWords(words) + comment;
    }
}

// Both vocabularies are loaded before a line is touched, so a failure leaves the program as it
// was. Empty codes mean "de", and equal codes return without loading anything.
TranslateResult TranslateProgram(std::vector<std::string>& lines, std::string fromLang, std::string toLang,
                                 const std::string& folder)
{
    TranslateResult r;
    fromLang = fromLang.empty() ? "de" : common::LowerAscii(fromLang);
    toLang = toLang.empty() ? "de" : common::LowerAscii(toLang);
    if (fromLang == toLang)
        return r;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    CommandTable from, to;
    for (auto [code, table] : {std::pair{&fromLang, &from}, std::pair{&toLang, &to}}) {
        const std::string file = base + "ruma-" + *code + ".trt";
        // Checked before the file is opened, because the code is part of its name; a bad code is
        // reported like a missing vocabulary.
        if (!ValidLanguageCode(*code)) {
            r.ok = false;
            r.missingFile = file;
            r.vocabulary.status = VocabularyLoad::Missing;
            return r;
        }
        if (VocabularyLoad v = table->LoadCommandWords(file); !v) {
            r.ok = false;
            r.missingFile = file;
            r.vocabulary = std::move(v);
            return r;
        }
    }
    TranslateLines(lines, from, to);
    return r;
}

// Moves the coordinates of the point and arc commands and leaves all other numbers alone. Returns
// -1 on success, or the 0-based index of the line where a number would overflow.
int ShiftProgram(std::vector<std::string>& lines, double dx, double dy, const CommandTable& table)
{
    // Shifted into a copy: a number that would overflow leaves the program
    // as it was instead of writing "INF".
    std::vector<std::string> shifted = lines;
    for (size_t index = 0; index < shifted.size(); ++index) {
        std::string& line = shifted[index];
        const size_t star = line.find('*');
        std::vector<std::string> words = CutWords(std::string_view(line).substr(0, star));
        bool changed = false;
        // pending is how many coordinates are still to come, taken how many were moved. With dx 5
        // and dy -2, a point command's "10 20" becomes "15 18"; an arc's four numbers get dx, dy,
        // dx, dy. Both start anew with each line.
        int pending = 0, taken = 0;
        for (std::string& w : words) {
            if (w.empty())
                continue;
            double v = 0;
            if (pending > 0 && ParseNumber(w, v)) {
                const double moved = v + (taken % 2 == 0 ? dx : dy);
                if (!std::isfinite(moved))
                    return static_cast<int>(index);
                w = FormatNumber(moved, "0.###");
                changed = true;
                --pending;
                ++taken;
                continue;
            }
            // Reached by a word that is no number or by a number not expected here. It ends the
            // run of coordinates, so numbers after it are not moved by mistake.
            pending = 0;
            taken = 0;
            if (IsWordOf(w, CmdZumPunkt, table))
                pending = 2;
            else if (IsWordOf(w, CmdBogen, table))
                pending = 4;
        }
        // Lines without a moved number are not put together again and keep their exact text.
        if (changed)
            line = JoinWords(words) + (star == std::string::npos ? std::string() : line.substr(star));
    }
    lines = std::move(shifted);
    return -1;
}

std::optional<PointF> FirstPoint(const std::vector<std::string>& lines, const CommandTable& table)
{
    return ProgramPoint(lines, false, table);
}

std::optional<PointF> LastPoint(const std::vector<std::string>& lines, const CommandTable& table)
{
    return ProgramPoint(lines, true, table);
}

// A program can be continued only if it has a last point and that point is not exactly (0, 0).
// AppendProgram repeats this check, so calling it beforehand is just for an early message.
AppendResult CheckAppendable(const std::vector<std::string>& current, const CommandTable& table)
{
    AppendResult r;
    std::optional<PointF> last = LastPoint(current, table);
    if (!last)
        r.message = TextId::NoEndPointHead;
    else if (last->X == 0 && last->Y == 0)
        r.message = TextId::EndsAtOrigin;
    else
        r.ok = true;
    return r;
}

// Resolves links and ".." on both sides before comparing, and counts any error as outside.
// Subfolders at any depth are inside.
bool IsInFolder(const std::string& file, const std::string& folder)
{
    std::error_code ec;
    fs::path f = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    fs::path d = fs::weakly_canonical(folder, ec);
    if (ec || d.empty())
        return false;
    // Compared folder by folder, not as text: for the folder /g/5a a file in /g/5ab gives "../5ab"
    // and is outside, while one directly in /g/5a gives "." and is inside. An empty result means
    // there is no relative path, as between two drives.
    fs::path rel = f.parent_path().lexically_relative(d);
    return !rel.empty() && *rel.begin() != "..";
}

AppendResult AppendProgram(const std::vector<std::string>& current, const std::string& file,
                           const AppendOptions& options, const CommandTable& table)
{
    AppendResult r = CheckAppendable(current, table);
    if (!r.ok)
        return r;
    // r is used again for the refusals below, so it must not stay ok from the check.
    r.ok = false;
    // CheckAppendable has just made sure that this point exists.
    const PointF last = *LastPoint(current, table);
    if (!options.freeFolderChoice && !IsInFolder(file, options.groupFolder)) {
        r.message = TextId::OutsideGroupFolder;
        return r;
    }
    common::FileBytes f = common::ReadWholeFile(file, kMaxProgramBytes);
    if (!f.ok()) {
        r.message = ReadErrorText(f);
        r.reason = f.reason;
        return r;
    }
    bool rmp = IsRmpPath(file);
    std::vector<std::string> raw;
    if (!DecodeProgramBytes(f.bytes, rmp, raw)) {
        r.message = TextId::ProgramNotText;
        return r;
    }
    std::vector<std::string> added;
    for (std::string& line : raw) {
        if (!rmp)
            line = KsrToWindows(line);
        common::ToDecimalPoint(line);
        // Lines that begin with a star are left out, which keeps the second program's own headers
        // from ending up in the middle. A comment behind a command stays.
        if (!line.empty() && line.front() == '*')
            continue;
        added.push_back(std::move(line));
    }
    DropShortTrailingLines(added);
    // Moves the added part so that its first point falls on the last point of the current program:
    // with the end at (100, 50) and a first point (10, 20), everything moves by (90, 30). Without
    // a point command it is taken over unmoved.
    if (std::optional<PointF> first = FirstPoint(added, table))
        ShiftProgram(added, last.X - first->X, last.Y - first->Y, table);
    // The current program is copied, not changed; the joined lines are in the result.
    r.lines = current;
    r.lines.insert(r.lines.end(), added.begin(), added.end());
    r.ok = true;
    return r;
}

// Turns tab-separated records into commands, one line for a straight record and two for an arc.
// Records of other types, and those without a whole number in front, are skipped; a value out of
// range refuses the whole import.
LintraImport ImportLintraText(std::string_view bytes, const CommandTable& table)
{
    LintraImport r;
    // Starting at 0 means the minimum can't be positive, so a drawing that lies in the positive
    // range is not moved.
    double minX = 0, minY = 0;
    const std::string zumpunkt = table.LongWord(CmdZumPunkt);
    const std::vector<std::string> records = common::SplitLines(bytes);
    for (size_t n = 0; n < records.size(); ++n) {
        std::vector<std::string> fields;
        {
            std::string_view rec = records[n];
            size_t start = 0;
            // Empty fields are kept, since the values are found by their position. Even an empty
            // record yields one field, so fields[0] exists.
            for (;;) {
                size_t tab = rec.find('\t', start);
                fields.emplace_back(rec.substr(start, tab == std::string_view::npos ? tab : tab - start));
                if (tab == std::string_view::npos)
                    break;
                start = tab + 1;
            }
        }
        long long type = 0;
        {
            std::string_view t = fields[0];
            while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
                t.remove_prefix(1);
            while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
                t.remove_suffix(1);
            auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), type);
            // The type must fill the trimmed field completely; "32a" is skipped just like a
            // heading.
            if (t.empty() || ec != std::errc() || ptr != t.data() + t.size())
                continue;
        }
        if (type != 32 && type != 144 && type != 80 && type != 85)
            continue;
        double v[7] = {0, 0, 0, 0, 0, 0, 0};  // fields 2..7
        for (size_t i = 0; i < 6; ++i) {
            // Fields missing at the end leave their value at 0.
            if (i + 1 < fields.size() && !LintraNumber(fields[i + 1], v[i])) {
                r.ok = false;
                r.message = TextId::LintraOutOfRange;
                // Counted from 1, unlike the line index ShiftProgram returns. What was built so
                // far is thrown away, so no part of a drawing comes back.
                r.badLine = static_cast<int>(n + 1);
                r.lines.clear();
                r.elements = 0;
                return r;
            }
        }
        if (type == 32 || type == 144) {
            // Only the end point is written; the first pair of values is not used here.
            const double x2 = v[2], y2 = v[3];
            r.lines.push_back(zumpunkt + " " + FormatNumber(x2) + " " + FormatNumber(y2));
            minX = std::min(minX, x2);
            minY = std::min(minY, y2);
        } else {
            const double cx = v[0], cy = v[1], radius = v[2];
            // Both angles change sign before they are normalised, and the commands and the minimum
            // below work with the changed ones.
            const double s = NormaliseAngle(-DegreesOf(v[4]), 360);
            const double t = NormaliseAngle(-DegreesOf(v[5]), 360);
            if (type == 85) {
                r.lines.push_back(table.LongWord(CmdWinkel) + " " + FormatNumber(NormaliseAngle(90, t)));
                r.lines.push_back(table.LongWord(CmdBogenLinks) + " " + FormatNumber(AngleDiff(s, t)) + " " +
                                  FormatNumber(radius));
            } else {
                r.lines.push_back(table.LongWord(CmdWinkel) + " " + FormatNumber(NormaliseAngle(-90, s)));
                r.lines.push_back(table.LongWord(CmdBogenRechts) + " " + FormatNumber(AngleDiff(s, t)) + " " +
                                  FormatNumber(radius));
            }
            // An arc enters the minimum with its point at angle s. That point is worked out here
            // because the arc's own lines hold angles and a radius, but no position.
            const double rad = s * std::numbers::pi / 180.0;
            minX = std::min(minX, cx + radius * std::cos(rad));
            minY = std::min(minY, cy + radius * std::sin(rad));
        }
        ++r.elements;
    }
    // Moves the drawing out of the negative range: with minX -30 and minY 0 all points go 30 to
    // the right. It has to wait for the last record, as only then is the minimum known; arc lines
    // pass through unchanged.
    if (minX < 0 || minY < 0)
        ShiftProgram(r.lines, -minX, -minY, table);
    // Counts records, not lines. A file in which nothing was recognised is reported as a failure
    // rather than returned as an empty program.
    if (r.elements == 0) {
        r.ok = false;
        r.message = TextId::LintraNothing;
    }
    return r;
}

// Passes the bytes on undecoded, since the importer reads nothing from them but numbers, tabs and
// line breaks.
LintraImport ImportLintra(const std::string& path, const CommandTable& table)
{
    common::FileBytes f = common::ReadWholeFile(path, kMaxProgramBytes);
    if (!f.ok()) {
        LintraImport r;
        r.ok = false;
        r.message = ReadErrorText(f);
        r.reason = f.reason;
        return r;
    }
    return ImportLintraText(f.bytes, table);
}

}  // namespace ruma::script
