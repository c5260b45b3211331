// Writes the header of text names from the catalogues:
// ruma-maketextnames OUT.h Type=CATALOGUE [Type=CATALOGUE ...]
#include "textnames.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Exit status 2 means a malformed command line, 1 a file or catalogue that failed, 0 a header
// written or already up to date. The header is not touched until all catalogues have been read
// without error.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: ruma-maketextnames HEADER TYPE=CATALOGUE...\n");
        return 2;
    }
    std::vector<ruma::tools::TextEnum> enums;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first equals sign splits the argument, so a path may itself contain one.
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "ruma-maketextnames: %s is not TYPE=CATALOGUE\n", argv[i]);
            return 2;
        }
        const std::string file = arg.substr(eq + 1);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "ruma-maketextnames: cannot read %s\n", file.c_str());
            return 1;
        }
        ruma::tools::CatalogueNames names = ruma::tools::ReadCatalogueNames(in, file);
        if (!names.error.empty()) {
            std::fprintf(stderr, "ruma-maketextnames: %s\n", names.error.c_str());
            return 1;
        }
        // Only the file name goes along with the enum: TextId=texts/a.tsv passes on TextId and
        // a.tsv.
        const auto slash = file.find_last_of('/');
        enums.push_back(
            {arg.substr(0, eq), slash == std::string::npos ? file : file.substr(slash + 1), std::move(names.names)});
    }
    const std::string header = ruma::tools::TextIdHeader(enums);
    // Unchanged names leave the header alone, so a changed text rebuilds nothing.
    {
        // Both sides are binary, so the comparison is byte for byte. A header that cannot be
        // opened leaves the stream failed and falls through to the writing below.
        std::ifstream old(argv[1], std::ios::binary);
        std::ostringstream was;
        was << old.rdbuf();
        if (old && was.str() == header)
            return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << header;
    // Closing flushes the buffer, so the check after it also catches a write that fails only then,
    // as on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "ruma-maketextnames: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
