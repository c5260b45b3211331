// Help pages by context number: a folder of HTML pages in the program
// folder ("help/") with "contexts.txt" mapping numbers to pages.
//
// The window has no parent, so that a dialog that is modal to the main
// window (the dialogs with a help button are) leaves it usable: scrolling,
// links, back and forward and the search work beside the dialog.
#pragma once
#include <QMap>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTextBrowser;

namespace ruma::mainwindow {

// "number<TAB>page" lines; the page may carry an anchor ("script.html#bogen").
QMap<int, QString> ReadHelpContexts(const QString& helpFolder);

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(const QString& helpFolder, QWidget* parent = nullptr);
    // Shows the page of the context (the overview for unknown numbers);
    // false when the help folder has no page for it.
    bool ShowContext(int context);
    // Lists the pages holding every word; the first is shown. The number of pages found.
    int Search(const QString& words);
    // Puts the window beside the dialog, leaving its buttons free.
    void PlaceBeside(const QWidget* dialog);

    QTextBrowser* browser() const { return m_browser; }
    QListWidget* results() const { return m_results; }
    QLineEdit* searchField() const { return m_search; }
    QAction *BackItem, *ForwardItem, *HomeItem, *SearchItem;

private:
    void OpenHit(int row);

    QString m_folder;
    QString m_lastWords;
    QMap<int, QString> m_contexts;
    QTextBrowser* m_browser;
    QListWidget* m_results;
    QLineEdit* m_search;
    QSplitter* m_split;
};

}  // namespace ruma::mainwindow
