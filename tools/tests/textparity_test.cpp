// The German and the English catalogue of a program hold the same numbers
// under the same names, and each English text keeps what code relies on in
// the German one. A failure names every number a catalogue lacks, so a text
// added in one language shows what the other needs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Entry {
    std::string name;
    std::string text;
    int line = 0;
};

std::map<int, Entry> Load(const std::string& file)
{
    std::map<int, Entry> out;
    std::ifstream in(std::string(RUMA_TEXTS_DIR) + "/" + file);
    EXPECT_TRUE(in) << file;
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;  // the name test refuses such lines
        std::istringstream head(line.substr(0, tab));
        int nr = 0;
        Entry e;
        head >> nr >> e.name;
        e.text = line.substr(tab + 1);
        e.line = no;
        out[nr] = e;
    }
    return out;
}

// What code builds on: blanks at either end, placeholders, line breaks,
// backslashes and accelerators.
std::string Shape(const std::string& t)
{
    std::ostringstream s;
    s << "lead " << (t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
    s << ", trail " << (t.size() - (t.find_last_not_of(' ') + 1));
    std::set<std::string> holes;
    for (size_t i = t.find('%'); i != std::string::npos; i = t.find('%', i + 1)) {
        size_t end = i + 1;
        while (end < t.size() && t[end] >= '0' && t[end] <= '9')
            ++end;
        if (end > i + 1)
            holes.insert(t.substr(i, end - i));
    }
    for (const std::string& h : holes)
        s << ", " << h;
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (auto p = t.find(what); p != std::string::npos; p = t.find(what, p + what.size()))
            ++n;
        return n;
    };
    s << ", breaks " << count("\\n") << ", backslashes " << count("\\\\") << ", accelerators " << count("&");
    return s.str();
}

struct Pair {
    const char* german;
    const char* english;
    bool englishNamed;  // RumaConfig's English catalogue keeps bare numbers
    // Texts that are words of a file format, a file name or a number picture
    // rather than language; the English catalogue must keep them as they are.
    std::set<int> verbatim;
};

}  // namespace

TEST(TextParity, EveryNumberOfOneCatalogueIsInTheOther)
{
    const Pair pairs[] = {
        {"rumacad.de.tsv",
         "rumacad.en.tsv",
         true,
         {1, 2, 36, 37, 127, 162, 165, 166, 167, 170, 171, 237, 251, 261, 279, 385}},
        {"rumaconfig.de.tsv", "rumaconfig.en.tsv", false, {}},
    };
    for (const Pair& p : pairs) {
        const std::map<int, Entry> de = Load(p.german), en = Load(p.english);
        ASSERT_FALSE(de.empty()) << p.german;
        std::ostringstream missing;
        for (const auto& [nr, e] : de)
            if (!en.count(nr))
                missing << "\n  " << nr << " " << e.name << "\t" << e.text;
        EXPECT_EQ(missing.str(), "") << p.english << " lacks these numbers of " << p.german
                                     << " (at run time they read in German):";
        std::ostringstream extra;
        for (const auto& [nr, e] : en)
            if (!de.count(nr))
                extra << "\n  " << nr << " (line " << e.line << ")";
        EXPECT_EQ(extra.str(), "") << p.english << " has numbers that " << p.german << " lacks:";

        for (const auto& [nr, e] : en) {
            auto it = de.find(nr);
            if (it == de.end())
                continue;
            const Entry& g = it->second;
            if (p.englishNamed) {
                EXPECT_EQ(e.name, g.name) << p.english << ", line " << e.line << ": text " << nr;
            }
            EXPECT_EQ(Shape(e.text), Shape(g.text)) << p.english << ", line " << e.line << ": text " << nr << " \""
                                                    << e.text << "\" against \"" << g.text << "\"";
            if (p.verbatim.count(nr)) {
                EXPECT_EQ(e.text, g.text) << p.english << ", line " << e.line << ": text " << nr
                                          << " is read by code and must stay as in German";
            }
        }
    }
}
