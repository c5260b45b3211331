// The RumaScript vocabulary: 21 commands with a long and a short word each,
// loaded per language from a vocabulary file. Words are Windows-1252.
#pragma once
#include "common/textid.h"
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruma::script {

enum CommandCode : std::int32_t {
    CmdNone = 0,
    CmdGerade = 1,
    CmdZumPunkt = 2,
    CmdVorwaerts = 3,
    CmdRueckwaerts = 4,
    CmdWinkel = 5,
    CmdLinks = 6,
    CmdRechts = 7,
    CmdBogenLinks = 8,
    CmdBogenRechts = 9,
    CmdMassstabX = 10,
    CmdMassstabY = 11,
    CmdNeuerBezugspunkt = 12,
    CmdZumBezugspunkt = 13,
    CmdZumUrsprung = 14,
    CmdWiederhole = 15,
    CmdWiederholeEnde = 16,
    CmdBogen = 17,
    CmdProzedur = 18,
    CmdProzedurEnde = 19,
    CmdAusfuehren = 20,
    CmdAnhalten = 21,
    CmdCallByName = 99,
};

inline constexpr int kCommandCount = 21;

struct Lookup {
    std::int32_t code = 0;
    std::int8_t argKind = 0;  // 0..4 numeric arguments, -1 one name
};

// Argument kind of a code; 0 for 0, 99 and unknown codes.
std::int8_t ArgKindOf(std::int32_t code);
// The key of a command in the vocabulary file ("Gerade", ...), 1-based code.
std::string_view VocabularyKey(int code);

// Why a vocabulary file was not taken. Every translation text names the
// file as %1; a word at fault is %2 and its line %3 (the limit of a long
// word %4); for a file that cannot be read %2 is the reason.
struct VocabularyLoad {
    enum Status { Ok, Missing, Unreadable, BadWord } status = Ok;
    TextId message = TextId::None;
    std::string word;    // Windows-1252
    int line = 0;        // 1-based line of the file
    std::string reason;  // of an unreadable file
    explicit operator bool() const { return status == Ok; }
};

// Translation texts of a refused vocabulary file.
// A vocabulary file holds a few hundred bytes of words; one far larger is
// no vocabulary, and a word longer than this no command word.
inline constexpr std::size_t kMaxVocabularyBytes = 1u << 20;
inline constexpr std::size_t kMaxCommandWordLength = 40;

class CommandTable {
public:
    CommandTable();  // built-in German words

    void ResetToBuiltIn();
    // Reads section "commands"; a missing key gives the key itself. Not Ok
    // (and the table unchanged) when the file is missing or cannot be read,
    // or when a word is empty, too long, holds a blank, "*" or a control
    // character, or is the word of another command as well: such a table
    // would quietly turn one command into another, or drop it.
    VocabularyLoad LoadCommandWords(const std::string& file);
    // The strings section; false when the file cannot be read.
    bool LoadFileStrings(const std::string& file);
    void RebuildWordLists();

    const std::string& LongWord(int code) const { return m_long[code - 1]; }
    const std::string& ShortWord(int code) const { return m_short[code - 1]; }
    void SetWords(int code, std::string longWord, std::string shortWord);
    // The words in lower case (Windows-1252 letters too), for prefix tests.
    const std::string& LowerLongWord(int code) const { return m_lowerLong[code - 1]; }
    const std::string& LowerShortWord(int code) const { return m_lowerShort[code - 1]; }
    const std::string& LongWordList() const { return m_longList; }
    const std::string& ShortWordList() const { return m_shortList; }

    // Command words first, in code order, long before short; then the
    // procedure names of the program check (code 99); else code 0.
    Lookup LookupCommand(std::string_view word) const;
    std::string ToShortForm(std::string_view word) const;
    std::string ToLongForm(std::string_view word) const;
    // The word of the other form, or nullptr when the word is no command.
    const std::string* OtherForm(std::string_view word, bool toShort) const;

    // Names defined by "prozedur" lines of the program last checked.
    void SetProcedureNames(std::vector<std::string> names);
    const std::vector<std::string>& ProcedureNames() const { return m_procNames; }

    // The picture numbers are written with (a translation text, "0.###").
    void SetNumberPicture(std::string picture) { m_picture = std::move(picture); }
    const std::string& NumberPicture() const { return m_picture; }

    // The strings section of the vocabulary file.
    std::string machineGroup = "maschine";
    std::string defaultProgramName = "namenlos.rmp";
    std::string defaultPictureName = "namenlos.bmp";

private:
    std::array<std::string, kCommandCount> m_long;
    std::array<std::string, kCommandCount> m_short;
    std::array<std::string, kCommandCount> m_lowerLong;
    std::array<std::string, kCommandCount> m_lowerShort;
    std::string m_longList;
    std::string m_shortList;
    // Words looked up by their text. Every word of a program passes through
    // here several times (check, short form, run), so the index is a flat
    // table with a cheap hash, and most words that are no key (numbers) are
    // turned away by their first character before any hashing.
    class Index {
    public:
        void clear();
        // Like a map's emplace: a key already present keeps its value.
        void emplace(std::string key, std::int32_t value);
        // The value of the key, nullptr when it is absent.
        const std::int32_t* find(std::string_view key) const;
        // False when no key has this length and first byte (a quick test
        // before a key is made from a word).
        bool MayHold(size_t length, unsigned char first) const
        {
            return length <= m_maxLength && (length == 0 || (m_firstBytes[first >> 6] >> (first & 63) & 1));
        }

    private:
        struct Slot {
            std::string key;
            std::int32_t value = 0;
            bool used = false;
        };
        static std::uint64_t HashOf(std::string_view key);
        void Grow();
        std::vector<Slot> m_slots;
        size_t m_count = 0;
        size_t m_maxLength = 0;
        std::uint64_t m_firstBytes[4] = {0, 0, 0, 0};
    };
    Index m_index;
    Index m_longIndex;   // A..Z lowered only
    Index m_shortIndex;  // A..Z lowered only
    std::vector<std::string> m_procNames;
    Index m_procIndex;
    std::string m_picture = "0.###";
};

// The table in force for this process (the editor's language).
CommandTable& Vocabulary();

// Rewrites every command word of a line in the short or long form; the
// comment from the first "*" on and runs of blanks are kept.
std::string ConvertLine(std::string_view line, bool toShort, const CommandTable& table = Vocabulary());

// Is word the long or the short word of the command (in any case)?
bool IsWordOf(std::string_view word, int code, const CommandTable& table = Vocabulary());

// A number in a picture such as "0.###": up to as many decimals as the
// picture has places, "." as decimal point, no thousands separator.
std::string FormatNumber(double value, std::string_view picture = "0.###");

}  // namespace ruma::script
