// The names the catalogues give their texts, and the header that turns them
// into enums, so that code names a text instead of writing its number.
#pragma once
#include <istream>
#include <string>
#include <vector>

namespace ruma::tools {

struct TextName {
    int number = 0;
    std::string name;
};

struct CatalogueNames {
    std::vector<TextName> names;  // in the catalogue's order
    std::string error;            // empty when the catalogue is fit
};

// Reads the "number Name<TAB>text" lines of a catalogue (see
// data/texts/README.md). A text without a name is allowed; a name that is no
// CamelCase identifier, a number or name used twice, and the reserved name
// "None" are refused with the line in the error.
CatalogueNames ReadCatalogueNames(std::istream& in, const std::string& file);

struct TextEnum {
    std::string type;  // e.g. "TextId"
    std::string source;
    std::vector<TextName> names;
};

// The header: one enum class per catalogue, each with None = 0, and TextAt
// for the numbers code computes.
std::string TextIdHeader(const std::vector<TextEnum>& enums);

}  // namespace ruma::tools
