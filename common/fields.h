// Separated-field operations on the lines of list files (production lists,
// group and cutter lists). Fields are counted from 1.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ruma::common {

// The n-th field. An empty field that is followed by a separator reads as one
// blank, so list cells are never mistaken for a missing column; a field past
// the end and an empty last field read as "".
std::string FieldAt(std::string_view line, int n, char sep = ';');

// Removes the first field and its separator from line and returns the field;
// with no separator left the whole line is returned and line becomes empty.
std::string TakeField(std::string& line, char sep = ';');

// Replaces field n. A line ending with a separator has an empty last field.
// n one past the last field appends a field, unless the line ends with a
// separator; any other n leaves the line as it is.
std::string SetFieldAt(std::string_view line, int n, std::string_view value, char sep = ';');

// 1-based position of the first header field equal to name (ignoring case
// and blanks in front of the second and later fields); -1 when absent.
int ColumnOf(std::string_view name, std::string_view header, char sep = ';');

// a, then a line break when b begins with "-", "A".."Z" or "[", or a ends
// with ".", ":", "?" or "!", then b.
std::string JoinText(std::string_view a, std::string_view b);

// Words of the text cut at every blank: empty words stand for extra blanks,
// so JoinWords gives the text back unchanged.
std::vector<std::string> CutWords(std::string_view text);
std::string JoinWords(const std::vector<std::string>& words);

}  // namespace ruma::common
