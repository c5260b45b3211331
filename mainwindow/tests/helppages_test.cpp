/*
 * Tests how help pages are turned into plain text, searched, chosen by language and placed on the
 * screen beside a dialog. Small pages written to a temporary folder give exact match counts, while
 * the bundled help is checked for completeness and working links. The window placement is pure
 * arithmetic on rectangles, so it needs no window.
 */
#include "mainwindow/helppages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ruma::mainwindow;

namespace {

// Has to return void because ASSERT_TRUE leaves with a plain return. It leaves only this helper:
// the test is marked as failed but its caller goes on.
void Write(const QDir& dir, const char* name, const char* html)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(html);
}

TEST(HelpPages, TextLeavesOutMarkupAndDecodesEntities)
{
    const QString text = HelpPageText(QStringLiteral(
        "<html><head><title>T</title><style>p{color:red}</style></head><body><!-- draft -->"
        "<p class=\"nav\">Ma&szlig;stab &amp; Gr&ouml;&#223;e&nbsp;&#x2013; <b>fett</b>\n\n &unknown; &lt;x&gt;</p>"));
    // Title, style and comment are gone with their content, named, decimal and hexadecimal
    // entities are decoded, and an unknown entity stays as written. The line breaks shrink to a
    // single blank.
    EXPECT_EQ(text.toStdString(), "Maßstab & Größe – fett &unknown; <x>");
    EXPECT_EQ(HelpPageTitle(QStringLiteral("<TITLE>RumaScript &ndash; Programmieren</TITLE>")).toStdString(),
              "RumaScript – Programmieren");
    EXPECT_TRUE(HelpPageTitle(QStringLiteral("<p>no title</p>")).isEmpty());
}

TEST(HelpPages, SearchNeedsEveryWordAndRanksByMatches)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    Write(dir, "a.html", "<title>Bogen</title><p>Ein Bogen links, ein bogen rechts, Bogen.</p>");
    Write(dir, "b.html", "<title>Strecke</title><p>Eine Strecke und ein Bogen.</p>");
    Write(dir, "c.html", "<p class=\"bogen\">Nur im Attribut</p>");
    // With four matches this file would come first if anything but the pages were searched.
    Write(dir, "notes.txt", "Bogen Bogen Bogen Bogen");

    std::vector<HelpHit> hits = SearchHelp(tmp.path(), QStringLiteral("  BOGEN "));
    ASSERT_EQ(hits.size(), 2u);  // markup and other files are not searched
    EXPECT_EQ(hits[0].page.toStdString(), "a.html");
    // The body has the word three times in mixed case; the title's own "Bogen" is not added to the
    // count.
    EXPECT_EQ(hits[0].matches, 3);
    EXPECT_EQ(hits[0].title.toStdString(), "Bogen");
    EXPECT_EQ(hits[1].page.toStdString(), "b.html");
    EXPECT_TRUE(hits[1].excerpt.contains(QStringLiteral("ein Bogen")));

    // a.html has only the first of the two words, so it drops out.
    hits = SearchHelp(tmp.path(), QStringLiteral("bogen strecke"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].page.toStdString(), "b.html");
    EXPECT_TRUE(SearchHelp(tmp.path(), QStringLiteral("   ")).empty());
    EXPECT_TRUE(SearchHelp(tmp.path() + QStringLiteral("/missing"), QStringLiteral("bogen")).empty());
}

TEST(HelpPages, BundledPagesAreFoundWithUmlauts)
{
    const std::vector<HelpHit> hits = SearchHelp(QStringLiteral(RUMA_DATA_DIR "/help"), QStringLiteral("maßstab"));
    // Stops the test here when nothing was found, since the next line reads the first hit.
    ASSERT_FALSE(hits.empty());
    EXPECT_NE(hits[0].title.toStdString().find("RumaScript"), std::string::npos);
}

// The English help: its own pages where written, the German ones beside
// them, every context and every link of the German help reachable.
TEST(HelpPages, TheEnglishHelpIsCompleteAndChosenByLanguage)
{
    const QString folder = QStringLiteral(RUMA_DATA_DIR "/");
    EXPECT_EQ(HelpFolderFor(folder, QStringLiteral("de")), folder + QStringLiteral("help"));
    EXPECT_EQ(HelpFolderFor(folder, QStringLiteral("en")), folder + QStringLiteral("help/en"));
    // This folder is empty: the German path is returned because help/en is missing, without asking
    // whether help itself exists.
    QTemporaryDir tmp;
    EXPECT_EQ(HelpFolderFor(tmp.path() + '/', QStringLiteral("en")), tmp.path() + QStringLiteral("/help"))
        << "a folder without English help shows the German one";

    const QDir german(folder + QStringLiteral("help")), english(folder + QStringLiteral("help/en"));
    // QDir::Files leaves out subfolders, so the en folder inside the German help is not expected
    // again inside the English one.
    for (const QString& name : german.entryList(QDir::Files))
        EXPECT_TRUE(english.exists(name)) << name.toStdString();
    QFile index(english.filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(HelpPageTitle(QString::fromUtf8(index.readAll())).toStdString(), "RumaCAD – Overview");
    EXPECT_FALSE(SearchHelp(english.path(), QStringLiteral("production list")).empty());
    // Every page an English page links to is there.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)"));
    for (const QString& name : english.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile f(english.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            // The capture ends before a #, so "page.html#part" is looked up as page.html. A link
            // that starts with # captures nothing and is passed over.
            const QString target = it.next().captured(1);
            EXPECT_TRUE(english.exists(target)) << name.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST(HelpPages, HelpWindowLeavesTheDialogFree)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize wanted(800, 640);
    struct Case {
        QRect dialog;
        QRect expected;
    };
    // The gap is 8 pixels: 200 + 500 + 8 = 708. On the left 1200 - 8 - 800 = 392. Narrowed: 100 +
    // 1300 + 8 = 1408 leaves 1920 - 1408 = 512. Moved up: 1080 - 640 = 440. For the last case only
    // 20 pixels are free, so the minimum of 360 applies and the window covers part of the dialog
    // from 1920 - 360 = 1560.
    const Case cases[] = {
        // Room on the right: beside it with a gap for the frame, full size.
        {QRect(200, 100, 500, 400), QRect(708, 100, 800, 640)},
        // More room on the left.
        {QRect(1200, 300, 500, 400), QRect(392, 300, 800, 640)},
        // Little room on the right: narrowed to it.
        {QRect(100, 100, 1300, 400), QRect(1408, 100, 512, 640)},
        // A dialog low on the screen: the window is moved up onto it.
        {QRect(200, 900, 500, 150), QRect(708, 440, 800, 640)},
        // A dialog filling the screen: as wide as the minimum, at the edge.
        {QRect(0, 0, 1900, 1080), QRect(1560, 0, 360, 640)},
    };
    for (const Case& c : cases) {
        const QRect got = HelpBesideDialog(c.dialog, screen, wanted);
        EXPECT_EQ(got, c.expected) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        // Holds for every case, also where the window has to cover the dialog.
        EXPECT_TRUE(screen.contains(got));
    }
}

}  // namespace
