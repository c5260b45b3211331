// Help pages by context number: a folder of HTML pages in the program
// folder ("help/") with "contexts.txt" mapping numbers to pages.
#pragma once
#include <QMap>
#include <QString>
#include <QWidget>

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
    QTextBrowser* browser() const { return m_browser; }

private:
    QString m_folder;
    QMap<int, QString> m_contexts;
    QTextBrowser* m_browser;
};

}  // namespace ruma::mainwindow
