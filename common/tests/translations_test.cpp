#include "common/translations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace ruma::common;

namespace {
// The fixture catalogues number their texts and name none of them.
QString TextNr(int n) { return Text(static_cast<ruma::TextId>(n)); }

void Write(const QString& path, const QByteArray& bytes)
{
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(Translations, CompiledCatalogueAnswersByNumber)
{
    QTemporaryDir dir;
    const QString tsv = dir.filePath("t.tsv"), store = dir.filePath("rumacad-fl.abs");
    Write(tsv,
          "# Kommentar\n1\tpr\n24\tZeile eins\\nZeile zwei\n136\t mm\n385\t0.###\n900\tr\xC3\xBC"
          "ckw\xC3\xA4rts\\\\\n");
    ASSERT_EQ(CompileCatalogue(tsv, store), QString());

    ASSERT_TRUE(OpenTranslations(store));
    EXPECT_TRUE(OpenTranslations("/does/not/matter.abs"));  // opened once per process
    EXPECT_EQ(TextNr(1), "pr");
    EXPECT_EQ(TextNr(24), "Zeile eins\r\nZeile zwei");
    EXPECT_EQ(TextNr(136), " mm");  // blanks belong to the text
    EXPECT_EQ(TextNr(385), "0.###");
    EXPECT_EQ(TextNr(900), QString::fromUtf8("rückwärts\\"));
    EXPECT_EQ(TextNr(0), "???");
    EXPECT_EQ(TextNr(4711), "???");
    CloseTranslations();
    EXPECT_EQ(TextNr(1), "???");
}

// The job server's threads once looked texts up: Qt refused the connection
// there, and the "???" they got stayed in the cache for everybody.
TEST(Translations, ALookupFromAnotherThreadNeitherUsesNorSpoilsTheStore)
{
    QTemporaryDir dir;
    const QString tsv = dir.filePath("t.tsv"), store = dir.filePath("rumacad-fl.abs");
    Write(tsv, "238\tAuftrag empfangen\n931\tDie Verbindung wurde beendet\n");
    ASSERT_EQ(CompileCatalogue(tsv, store), QString());
    ASSERT_TRUE(OpenTranslations(store));
    QString elsewhere;
    // The join ends the thread before its result is read, so the string needs no lock.
    std::thread([&] { elsewhere = TextNr(931); }).join();
    EXPECT_EQ(elsewhere, "???");
    EXPECT_EQ(TextNr(931), "Die Verbindung wurde beendet");
    CloseTranslations();
}

TEST(Translations, MissingOrCorruptStoreIsRefused)
{
    QTemporaryDir dir;
    EXPECT_FALSE(OpenTranslations(dir.filePath("fehlt.abs")));
    const QString junk = dir.filePath("junk.abs");
    Write(junk, QByteArray(4096, '\x7f'));
    EXPECT_FALSE(OpenTranslations(junk));
    EXPECT_FALSE(TranslationsOpen());
    EXPECT_TRUE(
        MissingTranslationsMessage("x.abs").startsWith("Translation database\r\n\r\nx.abs\r\n\r\nmissing or corrupt!"));
}

TEST(Translations, CatalogueErrorsNameTheLine)
{
    QTemporaryDir dir;
    const QString tsv = dir.filePath("bad.tsv");
    Write(tsv, "1\tok\nzwei\tkaputt\n");
    EXPECT_TRUE(CompileCatalogue(tsv, dir.filePath("x.abs")).contains("line 2"));
    Write(tsv, "1\ta\n1\tb\n");
    EXPECT_TRUE(CompileCatalogue(tsv, dir.filePath("x.abs")).contains("twice"));
    // Both errors are found while the catalogue is read, before a database file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.abs")));
}

// An English store that lacks a number (a text added to the German catalogue
// later) reads the German text for it rather than "???".
TEST(Translations, ANumberTheStoreLacksReadsFromTheGermanStoreBehindIt)
{
    QTemporaryDir dir;
    const QString de = dir.filePath("de.tsv"), en = dir.filePath("en.tsv");
    Write(de, "20\tDas Programm wurde ge\xC3\xA4ndert.\n130\tAbbrechen\n1500\tNeuer Text\n");
    Write(en, "20\tThe program has been changed.\n130\tCancel\n");
    ASSERT_EQ(CompileCatalogue(de, dir.filePath("rumacad-fl.abs")), QString());
    ASSERT_EQ(CompileCatalogue(en, dir.filePath("rumacad-en.abs")), QString());

    EXPECT_FALSE(OpenFallbackTranslations(dir.filePath("rumacad-fl.abs")));  // nothing open to stand behind
    ASSERT_TRUE(OpenTranslations(dir.filePath("rumacad-en.abs")));
    EXPECT_EQ(TextNr(1500), "???");  // looked up before the German store stands behind
    EXPECT_FALSE(OpenFallbackTranslations(dir.filePath("missing.abs")));
    ASSERT_TRUE(OpenFallbackTranslations(dir.filePath("rumacad-fl.abs")));
    EXPECT_FALSE(OpenFallbackTranslations(dir.filePath("rumacad-fl.abs")));  // one store behind at most
    EXPECT_EQ(TextNr(20), "The program has been changed.");
    EXPECT_EQ(TextNr(130), "Cancel");
    EXPECT_EQ(TextNr(1500), "Neuer Text");  // the earlier "???" did not stay in the cache
    EXPECT_EQ(TextNr(4711), "???");         // in neither store
    SetTranslationsLanguage("en");
    EXPECT_EQ(TranslationsLanguage(), "en");
    CloseTranslations();
    EXPECT_EQ(TranslationsLanguage(), "de");
    EXPECT_EQ(TextNr(1500), "???");

    // Another store's text, read beside the open one without disturbing it.
    EXPECT_EQ(TextInStore(dir.filePath("rumacad-en.abs"), static_cast<ruma::TextId>(130)), "Cancel");
    EXPECT_EQ(TextInStore(dir.filePath("rumacad-en.abs"), static_cast<ruma::TextId>(1500)), "");
    EXPECT_EQ(TextInStore(dir.filePath("missing.abs"), static_cast<ruma::TextId>(130)), "");

    // Closed means both are gone: a German store alone has no English behind it.
    ASSERT_TRUE(OpenTranslations(dir.filePath("rumacad-fl.abs")));
    EXPECT_EQ(TextNr(130), "Abbrechen");
    CloseTranslations();
}
