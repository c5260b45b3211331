// Windows-1252 program text and file fields to and from Qt's strings, for
// everything that shows them in a window or takes them from one.
#pragma once
#include <QChar>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace ruma::common {

QString FromCp1252(std::string_view s);

// Nothing when a character has no Windows-1252 form; *firstBad then holds
// that character (both halves of a surrogate pair).
std::optional<std::string> ToCp1252(const QString& s, QString* firstBad = nullptr);

// An empty string when a character has no Windows-1252 form.
std::string ToCp1252OrEmpty(const QString& s);

// Characters without a Windows-1252 form are left out, never written as "?":
// for text whose input already refuses them, where one that slipped through
// must not spoil the rest.
std::string ToCp1252Lossy(const QString& s);

bool EncodableInCp1252(QChar c);

}  // namespace ruma::common
