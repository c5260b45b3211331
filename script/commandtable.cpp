/*
 * Translates between the words of a script line and command numbers, and rewrites lines between
 * the long and the short spelling. The word pairs start as the built-in ones and are replaced by a
 * vocabulary file or by SetWords; each change ends in RebuildWordLists, which derives the
 * lower-case copies, the joined lists and the hash indexes that lookups read. Procedure names sit
 * in an index of their own, which a rebuild leaves alone, and are consulted only after the command
 * words. One table is shared by the whole process through Vocabulary(). Number output by picture
 * is independent of the table.
 */
#include "commandtable.h"

#include "common/fileio.h"
#include "common/inifile.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace ruma::script {

using common::LowerAnsi;
using common::LowerAscii;

namespace {

// One row per command, at position code - 1. Both key and shortWord serve as key names in the
// vocabulary file: the first holds the long word, the second the short one.
struct BuiltIn {
    const char* longWord;
    const char* shortWord;
    const char* key;
    std::int8_t argKind;
};

// Windows-1252: \xE4 = ä, \xFC = ü, \xDF = ß.
constexpr BuiltIn kBuiltIn[kCommandCount] = {
    {"gerade", "ge", "Gerade", 2},
    {"zumpunkt", "zp", "ZumPunkt", 2},
    {"vorw\xE4rts", "vw", "Vorw\xE4rts", 1},
    {"r\xFC"
     "ckw\xE4rts",
     "rw",
     "R\xFC"
     "ckw\xE4rts",
     1},
    {"winkel", "wi", "Winkel", 1},
    {"links", "li", "Links", 1},
    {"rechts", "re", "Rechts", 1},
    {"bogenlinks", "bl", "BogenLinks", 2},
    {"bogenrechts", "br", "BogenRechts", 2},
    {"ma\xDFstabx", "mx", "Ma\xDFstabX", 1},
    {"ma\xDFstaby", "my", "Ma\xDFstabY", 1},
    {"neuerbezugspunkt", "nb", "NeuerBezugspunkt", 0},
    {"zumbezugspunkt", "zb", "ZumBezugspunkt", 0},
    {"zumursprung", "zu", "ZumUrsprung", 0},
    {"wiederhole", "wh", "Wiederhole", 1},
    {"wiederholeEnde", "we", "WiederholeEnde", 0},
    {"bogen", "bo", "Bogen", 4},
    {"prozedur", "pr", "Prozedur", -1},
    {"prozedurende", "pe", "ProzedurEnde", 0},
    {"ausf\xFChren", "go", "ausf\xFChren", -1},
    {"anhalten", "ah", "anhalten", 0},
};

}  // namespace

std::int8_t ArgKindOf(std::int32_t code)
{
    // CmdCallByName (99) lies beyond the table and must give 0 here rather than index past its
    // end.
    if (code < 1 || code > kCommandCount)
        return 0;
    return kBuiltIn[code - 1].argKind;
}

// There is no range check: code must be 1 to kCommandCount.
std::string_view VocabularyKey(int code) { return kBuiltIn[code - 1].key; }

CommandTable::CommandTable() { ResetToBuiltIn(); }

void CommandTable::Index::clear()
{
    m_slots.clear();
    m_count = 0;
    m_maxLength = 0;
    for (std::uint64_t& b : m_firstBytes)
        b = 0;
}

std::uint64_t CommandTable::Index::HashOf(std::string_view key)
{
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Slots are picked by the low bits alone, so the high bits are folded into them.
    return h ^ (h >> 29);
}

// Doubles the table, starting at 64 slots. The size must stay a power of two, because size - 1 is
// used as the bit mask for the slot number. Every key is placed anew, as its slot depends on the
// mask; keys are already unique, so none are compared.
void CommandTable::Index::Grow()
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 64 : old.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (Slot& s : old) {
        if (!s.used)
            continue;
        size_t i = HashOf(s.key) & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = std::move(s);
    }
}

void CommandTable::Index::emplace(std::string key, std::int32_t value)
{
    // The first value stored for a key wins; RebuildWordLists and its order of insertion rely on
    // this.
    if (find(key))
        return;
    // At most half the slots are filled: 64 slots take 32 keys, and the 33rd (33 * 2 = 66 > 64)
    // grows the table to 128. The free slots are what ends the probe loops here and in find.
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = HashOf(key) & mask;
    while (m_slots[i].used)
        i = (i + 1) & mask;
    if (!key.empty()) {
        const auto first = static_cast<unsigned char>(key.front());
        // A set of 256 bits, one per possible first byte. For "gerade" the byte is 103, so bit 39
        // of word 1 is set (103 >> 6 = 1, 103 & 63 = 39).
        m_firstBytes[first >> 6] |= std::uint64_t(1) << (first & 63);
    }
    m_maxLength = std::max(m_maxLength, key.size());
    m_slots[i] = {std::move(key), value, true};
    ++m_count;
}

const std::int32_t* CommandTable::Index::find(std::string_view key) const
{
    // The count test also guards the mask below: with no slots, size - 1 would wrap around and the
    // loop would read outside the vector.
    if (m_count == 0 || key.size() > m_maxLength)
        return nullptr;
    if (!key.empty()) {
        const auto first = static_cast<unsigned char>(key.front());
        if (!(m_firstBytes[first >> 6] >> (first & 63) & 1))
            return nullptr;
    }
    const size_t mask = m_slots.size() - 1;
    // Linear probing from the key's own slot. The first unused slot proves the key absent, which
    // holds because keys are never removed singly, only by clear().
    for (size_t i = HashOf(key) & mask; m_slots[i].used; i = (i + 1) & mask)
        if (m_slots[i].key == key)
            return &m_slots[i].value;
    return nullptr;
}

void CommandTable::ResetToBuiltIn()
{
    for (int i = 0; i < kCommandCount; ++i) {
        m_long[i] = kBuiltIn[i].longWord;
        m_short[i] = kBuiltIn[i].shortWord;
    }
    RebuildWordLists();
}

// Takes the words unchecked, unlike LoadCommandWords; code must be 1 to kCommandCount.
void CommandTable::SetWords(int code, std::string longWord, std::string shortWord)
{
    m_long[code - 1] = std::move(longWord);
    m_short[code - 1] = std::move(shortWord);
    RebuildWordLists();
}

// Works in two phases: all words are collected and checked in a local list, and only then copied
// into the table. Any early return therefore leaves the words in force untouched.
VocabularyLoad CommandTable::LoadCommandWords(const std::string& file)
{
    VocabularyLoad r;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        r.status = VocabularyLoad::Missing;
        return r;
    }
    const common::FileBytes bytes = std::filesystem::is_regular_file(file, ec)
                                        ? common::ReadWholeFile(file, kMaxVocabularyBytes)
                                        : common::FileBytes{common::ReadStatus::Unreadable, {}, "not a regular file"};
    if (!bytes.ok()) {
        r.status = VocabularyLoad::Unreadable;
        r.message = TextId::VocabularyUnreadable;
        r.reason = bytes.status == common::ReadStatus::TooLarge
                       ? "larger than " + std::to_string(kMaxVocabularyBytes >> 20) + " MB"
                       : bytes.reason;
        return r;
    }
    common::IniFile ini;
    ini.SetText(bytes.bytes);
    struct Word {
        std::string text;
        std::string key;
        int line;  // 1-based, 0 for a key the file does not hold
        int code;
    };
    std::vector<Word> words;
    // A key absent from the file yields its own name as the word, so a partial file mixes its
    // words with the default ones. Such defaults go through the same checks as the rest.
    for (int i = 0; i < kCommandCount; ++i)
        for (const char* key : {kBuiltIn[i].key, kBuiltIn[i].shortWord})
            words.push_back({ini.Value("commands", key, key), key, ini.KeyLine("commands", key) + 1, i + 1});
    // In the order of the file, so that the message names the first line at fault.
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.line < b.line; });
    auto refuse = [&](TextId message, const Word& w) {
        r.status = VocabularyLoad::BadWord;
        r.message = message;
        // An empty word can't be shown in a message, so its key is named instead.
        r.word = w.text.empty() ? w.key : w.text;
        r.line = w.line;
        return r;
    };
    for (const Word& w : words) {
        if (w.text.empty())
            return refuse(TextId::VocabularyEmptyWord, w);
        if (w.text.size() > kMaxCommandWordLength)
            return refuse(TextId::VocabularyLongWord, w);
        // A blank separates words and "*" starts the comment, so a word holding either could not
        // be found in a line again. The cast keeps letters above 0x7F, such as umlauts, from
        // counting as negative and so as control characters.
        if (std::any_of(w.text.begin(), w.text.end(), [](char c) {
                return c == ' ' || c == '*' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            }))
            return refuse(TextId::VocabularyBadCharacter, w);
    }
    // Compared in lower case because lookup ignores case. Long and short word of one command may
    // be equal, hence the test of the codes. The list is sorted by line, so b is the later of the
    // two and is the one reported; if its line is 0, neither key stands in the file.
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b)
            if (words[a].code != words[b].code && LowerAnsi(words[a].text) == LowerAnsi(words[b].text))
                return refuse(TextId::VocabularyDuplicateWord, words[b].line ? words[b] : words[a]);
    for (const Word& w : words) {
        const bool isShort = w.key == kBuiltIn[w.code - 1].shortWord;
        (isShort ? m_short : m_long)[static_cast<size_t>(w.code - 1)] = w.text;
    }
    RebuildWordLists();
    return r;
}

// On false the three strings keep their values; on success a missing key sets the default, not the
// previous value.
bool CommandTable::LoadFileStrings(const std::string& file)
{
    std::error_code ec;
    common::IniFile ini;
    if (!std::filesystem::is_regular_file(file, ec) || !ini.Load(file))
        return false;
    machineGroup = ini.Value("strings", "maschine", "maschine");
    defaultProgramName = ini.Value("strings", "defname", "namenlos.rmp");
    defaultPictureName = ini.Value("strings", "defpict", "namenlos.bmp");
    return true;
}

// Must run after every change to m_long or m_short, or lookups still answer with the old words. As
// emplace keeps the first entry, a word held twice belongs to the lower code. m_index also lowers
// the Windows-1252 letters, while the two form indexes lower A to Z only, matching how OtherForm
// prepares its word.
void CommandTable::RebuildWordLists()
{
    m_longList.clear();
    m_shortList.clear();
    m_index.clear();
    m_longIndex.clear();
    m_shortIndex.clear();
    for (int i = 0; i < kCommandCount; ++i) {
        if (i) {
            m_longList += ' ';
            m_shortList += ' ';
        }
        m_longList += m_long[i];
        m_shortList += m_short[i];
        m_lowerLong[i] = LowerAnsi(m_long[i]);
        m_lowerShort[i] = LowerAnsi(m_short[i]);
        m_index.emplace(LowerAnsi(m_long[i]), i + 1);
        m_index.emplace(LowerAnsi(m_short[i]), i + 1);
        m_longIndex.emplace(LowerAscii(m_long[i]), i + 1);
        m_shortIndex.emplace(LowerAscii(m_short[i]), i + 1);
    }
}

Lookup CommandTable::LookupCommand(std::string_view word) const
{
    // Words are short; lowering them on the stack keeps the run free of
    // allocations.
    char buf[64];
    std::string heap;
    std::string_view key;
    if (word.size() <= sizeof buf) {
        // Built once, on the first call, so that each character costs one array access.
        static const std::array<char, 256> lower = [] {
            std::array<char, 256> t{};
            for (int i = 0; i < 256; ++i)
                t[static_cast<size_t>(i)] = common::LowerAnsiChar(static_cast<char>(i));
            return t;
        }();
        for (size_t i = 0; i < word.size(); ++i)
            buf[i] = lower[static_cast<unsigned char>(word[i])];
        key = std::string_view(buf, word.size());
    } else {
        heap = LowerAnsi(word);
        key = heap;
    }
    if (const std::int32_t* code = m_index.find(key))
        return {*code, ArgKindOf(*code)};
    // Asked second, so a procedure named like a command word is still read as the command.
    if (m_procIndex.find(key))
        return {CmdCallByName, 0};
    return {};
}

// Searches only the opposite form: with toShort set, "gerade" gives "ge", but "ge" itself gives
// nullptr and so stays as it is. The pointer refers to the table's own string, whose text changes
// when the words are replaced.
const std::string* CommandTable::OtherForm(std::string_view word, bool toShort) const
{
    char buf[64];
    if (word.size() > sizeof buf)
        return nullptr;  // longer than any command word
    const Index& index = toShort ? m_longIndex : m_shortIndex;
    if (!word.empty()) {
        auto first = static_cast<unsigned char>(word.front());
        // The first-byte set holds lowered keys, so the byte must be lowered in the same way
        // before the test.
        if (first >= 'A' && first <= 'Z')
            first = static_cast<unsigned char>(first + 32);
        if (!index.MayHold(word.size(), first))
            return nullptr;  // numbers, names
    }
    for (size_t i = 0; i < word.size(); ++i)
        buf[i] = (word[i] >= 'A' && word[i] <= 'Z') ? static_cast<char>(word[i] + 32) : word[i];
    const std::int32_t* code = index.find(std::string_view(buf, word.size()));
    if (!code)
        return nullptr;
    return toShort ? &m_short[*code - 1] : &m_long[*code - 1];
}

std::string CommandTable::ToShortForm(std::string_view word) const
{
    const std::string* w = OtherForm(word, true);
    return w ? *w : std::string(word);
}

std::string CommandTable::ToLongForm(std::string_view word) const
{
    const std::string* w = OtherForm(word, false);
    return w ? *w : std::string(word);
}

void CommandTable::SetProcedureNames(std::vector<std::string> names)
{
    m_procNames = std::move(names);
    m_procIndex.clear();
    // Only the presence of a name counts; the value 1 is never read.
    for (const auto& n : m_procNames)
        m_procIndex.emplace(LowerAnsi(n), 1);
}

CommandTable& Vocabulary()
{
    static CommandTable table;
    return table;
}

// "gerade  10*ab" in short form becomes "ge  10*ab": the comment is cut off first, the words
// "gerade", "" and "10" are looked up or passed over, and the comment is added back unchanged.
std::string ConvertLine(std::string_view line, bool toShort, const CommandTable& table)
{
    std::string_view comment;
    if (size_t star = line.find('*'); star != std::string_view::npos) {
        comment = line.substr(star);
        line = line.substr(0, star);
    }
    std::string out;
    out.reserve(line.size() + comment.size() + 16);
    // Cutting at every blank keeps runs of blanks: an empty word between two
    // blanks writes as one extra blank when the words are joined again.
    size_t start = 0;
    bool first = true;
    for (;;) {
        size_t p = line.find(' ', start);
        std::string_view word = line.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
        if (!first)
            out += ' ';
        first = false;
        if (!word.empty()) {
            const std::string* other = table.OtherForm(word, toShort);
            out += other ? std::string_view(*other) : word;
        }
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    out += comment;
    return out;
}

// Each "0" after the point is a decimal that is always written, each "#" one written only if
// needed. The number is rounded to the maximum, then trailing zeros are dropped down to the
// minimum: with "0.0##", 2.5 prints as "2.500" and becomes "2.5", while 2 becomes "2.0".
std::string FormatNumber(double value, std::string_view picture)
{
    int minDecimals = 0, maxDecimals = 0;
    if (size_t dot = picture.find('.'); dot != std::string_view::npos) {
        for (char c : picture.substr(dot + 1)) {
            if (c == '0') {
                ++minDecimals;
                ++maxDecimals;
            } else if (c == '#') {
                ++maxDecimals;
            } else {
                break;
            }
        }
    }
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, value);
    std::string s(buf);
    if (maxDecimals > 0) {
        size_t dot = s.find('.');
        size_t keep = dot + 1 + minDecimals;
        while (s.size() > keep && s.back() == '0')
            s.pop_back();
        // With no required decimals the point can be left bare: "2.000" under "0.###" shrinks to
        // "2." and then to "2".
        if (s.back() == '.')
            s.pop_back();
    }
    common::ToDecimalPoint(s);
    // A small negative value can round to zero and keep its sign: -0.0001 under "0.###" arrives
    // here as "-0".
    if (s == "-0")
        s = "0";
    return s;
}

bool IsWordOf(std::string_view word, int code, const CommandTable& table)
{
    // An empty word matches nothing, even if SetWords has stored an empty word for the command.
    return !word.empty() && (common::EqualsIgnoreCase(word, table.LongWord(code)) ||
                             common::EqualsIgnoreCase(word, table.ShortWord(code)));
}

}  // namespace ruma::script
