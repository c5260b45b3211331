// Single-byte text: program text is Windows-1252 on disk, on the wire and in
// memory, so that character positions (error columns, selections) stay byte
// positions. These routines convert at the edges and give the case rules.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ruma::common {

// Windows-1252 bytes to UTF-8. The five undefined bytes map to U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. Returns nothing when a character has no
// Windows-1252 form or the input is not valid UTF-8, because a program must
// never be written with "?" in place of a character; badOffset (when given)
// receives the byte offset of the first offending character in the input.
std::optional<std::string> Utf8ToCp1252(std::string_view text, size_t* badOffset = nullptr);

// Lower/upper case with the Windows-1252 letters (Ä, Ö, Ü, À..Þ, Š, Œ, Ž, Ÿ),
// as the platform's locale-aware comparison does; ß has no upper case form.
char LowerAnsiChar(char c);
char UpperAnsiChar(char c);
std::string LowerAnsi(std::string_view text);
std::string UpperAnsi(std::string_view text);
// Only "A".."Z" are lowered.
std::string LowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Does text begin with lowerPrefix (already in lower case), ignoring case?
bool StartsWithIgnoreCase(std::string_view text, std::string_view lowerPrefix);

// Code page 850 (older DOS text) to Windows-1252; characters that Windows-1252
// cannot hold (box drawing and the like) become the nearest plain character.
std::string Cp850ToCp1252(std::string_view text);

}  // namespace ruma::common
