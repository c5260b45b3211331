// Caption and message texts by number, from a one-language SQLite store with
// the table "Begriffe" (columns "Nr" and the text column).
#pragma once
#include "common/textid.h"  // generated from data/texts/*.de.tsv

#include <QString>
#include <string>

namespace ruma::common {

// Opens the store once per process; later calls return true at once. False
// when the file does not exist or is no readable store with that table.
bool OpenTranslations(const QString& file, const QString& table = QStringLiteral("Begriffe"),
                      const QString& textColumn = QStringLiteral("translation"));
bool TranslationsOpen();
// Opens a second store (the German one) behind the open store: a number the
// open store lacks then reads from it. False when no store is open, one is
// already behind it, or the file is no store with the open store's table.
bool OpenFallbackTranslations(const QString& file);
// The language of the texts the open store gives ("de" unless set), for
// what follows the interface language: numbers, dates, Qt's own dialogs.
void SetTranslationsLanguage(const QString& language);
QString TranslationsLanguage();
// The text of that name, or "???" when the store has none (or no store is
// open). RumaCAD's texts are TextId, RumaConfig's (a store of its own, with
// numbers of its own) ConfigTextId. Only the thread that opened the store may
// look texts up; on any other it is "???" without touching the store.
QString Text(TextId id);
QString Text(ConfigTextId id);
std::string TextUtf8(TextId id);
std::string TextUtf8(ConfigTextId id);
void CloseTranslations();
// The text of that number in another store file, looked up once without
// touching the open store; empty when the file or the text is missing.
QString TextInStore(const QString& file, TextId id);

// The warning shown when the store cannot be opened.
QString MissingTranslationsMessage(const QString& file);

// Builds a store from a text catalogue: UTF-8 lines "number<TAB>text" or
// "number Name<TAB>text" (the name is for the code and not stored), "\n"
// in a text standing for a line break (CR LF), "\\" for a backslash, "#"
// starting a comment line. Returns an empty string on success, else the
// reason in a sentence.
QString CompileCatalogue(const QString& catalogue, const QString& store);

}  // namespace ruma::common
