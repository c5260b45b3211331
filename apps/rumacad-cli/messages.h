// How the CLI's commands speak on standard error.
#pragma once
#include <QString>
#include <ostream>
#include <string>
#include <string_view>

namespace ruma::cli {

// One line for standard error: line breaks of joined texts become blanks.
inline std::string OneLine(std::string_view s)
{
    std::string out;
    for (char c : s)
        if (c != '\r')
            out += c == '\n' ? ' ' : c;
    return out;
}

inline std::string OneLine(const QString& text) { return OneLine(text.toStdString()); }

// A malformed command line: the reason, a pointer to the help, exit code 2.
inline int Usage(std::ostream& err, const std::string& why)
{
    err << "rumacad-cli: " << why << " (see rumacad-cli --help)\n";
    return 2;
}

}  // namespace ruma::cli
