// The help pages as text: a full-text search over the pages of the help
// folder, and where the help window goes beside a dialog.
#pragma once
#include <QRect>
#include <QString>
#include <vector>

namespace ruma::mainwindow {

// The help folder of the interface language: "help/en/" of the program
// folder for English when it holds the contexts, else "help/". The English
// folder is laid out complete by the build: an English page where there is
// one, the German page where not, so contexts, links and search all work.
QString HelpFolderFor(const QString& programFolder, const QString& language);

// The readable text of an HTML page: no head, tags or comments, entities
// decoded, runs of white space as one blank.
QString HelpPageText(const QString& html);
// The page's <title>, or empty.
QString HelpPageTitle(const QString& html);

struct HelpHit {
    QString page;     // file name in the help folder
    QString title;    // the page's title, else its file name
    int matches = 0;  // occurrences of all the words together
    QString excerpt;  // the text around the first occurrence
};

// Pages whose text holds every word of the query (blanks separate words,
// case ignored), most matches first. An empty query finds nothing.
std::vector<HelpHit> SearchHelp(const QString& helpFolder, const QString& query);

// Where a help window of the wanted size goes so that it leaves the dialog
// (frame geometry) and its buttons free: on the side of the screen with
// more room, narrowed to that room down to minWidth, then as far from the
// dialog's middle as the screen allows.
QRect HelpBesideDialog(const QRect& dialog, const QRect& screen, const QSize& wanted, int minWidth = 360);

}  // namespace ruma::mainwindow
