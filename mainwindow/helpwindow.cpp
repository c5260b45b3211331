/*
 * Shows a folder of HTML pages in a window of its own, reached by context number, by link or by
 * full-text search. The constructor reads the context table once. ShowContext turns a number into
 * a file address, Search fills the result list and OpenHit loads the row chosen there; all of them
 * end in the same text browser, whose history drives the back and forward actions. Search leaves
 * its words in m_lastWords, which OpenHit needs to mark the hit, so they are stored before a row
 * is opened.
 */
#include "helpwindow.h"

#include "common/commandicons.h"
#include "common/translations.h"
#include "mainwindow/helppages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace ruma::mainwindow {

using common::Text;

// A file that cannot be opened gives an empty map, and ShowContext then returns false for every
// number. If a number appears twice, the later line replaces the earlier one.
QMap<int, QString> ReadHelpContexts(const QString& helpFolder)
{
    QMap<int, QString> map;
    QFile f(QDir(helpFolder).filePath(QStringLiteral("contexts.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return map;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Empty parts are dropped, so several tabs in a row count as one separator. Lines without
        // a number in front or without a page behind it are passed over below, and a third column
        // is ignored.
        const QStringList parts = line.split('\t', Qt::SkipEmptyParts);
        bool ok = false;
        const int n = parts.value(0).trimmed().toInt(&ok);
        if (ok && parts.size() >= 2)
            map.insert(n, parts[1].trimmed());
    }
    return map;
}

THelpWindow::THelpWindow(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(helpFolder), m_contexts(ReadHelpContexts(helpFolder))
{
    setWindowTitle(Text(TextId::HelpWindowCaption));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    // Links out of the help (a web address) go to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({helpFolder});

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BackItem =
        bar->addAction(common::ThemeIcon("go-previous"), Text(TextId::HelpBack), m_browser, &QTextBrowser::backward);
    BackItem->setShortcut(QKeySequence::Back);
    ForwardItem =
        bar->addAction(common::ThemeIcon("go-next"), Text(TextId::HelpForward), m_browser, &QTextBrowser::forward);
    ForwardItem->setShortcut(QKeySequence::Forward);
    HomeItem =
        bar->addAction(common::ThemeIcon("go-home"), Text(TextId::HelpContents), this, [this] { ShowContext(1); });
    // The browser has no history yet, and its signals report only changes, so the disabled state
    // has to be set by hand.
    BackItem->setEnabled(false);
    ForwardItem->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, BackItem, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, ForwardItem, &QAction::setEnabled);
    bar->addSeparator();
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(Text(TextId::HelpSearchField));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(280);
    bar->addWidget(m_search);
    SearchItem = bar->addAction(common::ThemeIcon("edit-find"), Text(TextId::HelpSearchButton), this,
                                [this] { Search(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, SearchItem, &QAction::trigger);
    // This action has no button. Adding it to the window is what makes the Find shortcut work
    // there.
    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    addAction(findKey);

    m_results = new QListWidget(this);
    m_results->setWordWrap(true);
    m_results->hide();
    // The signal follows the current row, so the arrow keys open pages as well as the mouse does.
    connect(m_results, &QListWidget::currentRowChanged, this, &THelpWindow::OpenHit);
    auto* split = m_split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_results);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 560});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    resize(800, 640);
}

// Only a number missing from the table falls back to context 1. A number that is listed but whose
// file is missing gives false, and the browser keeps its page.
bool THelpWindow::ShowContext(int context)
{
    QString page = m_contexts.value(context, m_contexts.value(1));
    if (page.isEmpty())
        return false;
    const QString file = page.section('#', 0, 0);
    if (!QFileInfo::exists(QDir(m_folder).filePath(file)))
        return false;
    // The anchor is set apart from the path because fromLocalFile would take '#' as part of the
    // file name. "script.html#bogen" becomes the file "script.html" with the fragment "bogen".
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(file));
    if (page.contains('#'))
        url.setFragment(page.section('#', 1));
    m_browser->setSource(url);
    return true;
}

int THelpWindow::Search(const QString& words)
{
    m_lastWords = words.simplified();
    const std::vector<HelpHit> hits = SearchHelp(m_folder, m_lastWords);
    // Held until the method returns: setCurrentRow(0) would otherwise open the first hit by signal
    // and the direct call to OpenHit would load it again.
    const QSignalBlocker quiet(m_results);
    m_results->clear();
    if (m_lastWords.isEmpty()) {
        m_results->hide();
        return 0;
    }
    for (const HelpHit& hit : hits) {
        auto* item =
            new QListWidgetItem(hit.title + QStringLiteral(" (") + QString::number(hit.matches) + ')', m_results);
        item->setData(Qt::UserRole, hit.page);
        item->setToolTip(hit.excerpt);
    }
    if (hits.empty()) {
        // This row carries no page under UserRole, which is how OpenHit knows to ignore it.
        auto* none = new QListWidgetItem(Text(TextId::HelpNothingFound).arg(m_lastWords), m_results);
        none->setFlags(Qt::NoItemFlags);
    }
    if (m_results->isHidden()) {
        // A list hidden until now has no width of its own in the splitter.
        m_results->show();
        // The list gets a third of the width, at most 260: of 600 pixels it takes 200, of 900 it
        // takes 260 and leaves 640.
        const int total = m_split->width();
        m_split->setSizes({std::min(260, total / 3), total - std::min(260, total / 3)});
    }
    if (!hits.empty()) {
        m_results->setCurrentRow(0);
        OpenHit(0);
    }
    return static_cast<int>(hits.size());
}

void THelpWindow::OpenHit(int row)
{
    const QListWidgetItem* item = m_results->item(row);
    if (!item || item->data(Qt::UserRole).toString().isEmpty())
        return;
    m_browser->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(item->data(Qt::UserRole).toString())));
    // The first place of the first word, selected and scrolled into view.
    m_browser->moveCursor(QTextCursor::Start);
    // m_lastWords has single blanks and none in front, so this section is the first whole word.
    // The search runs forward from the cursor, hence the move to the start before it.
    m_browser->find(m_lastWords.section(' ', 0, 0));
}

void THelpWindow::PlaceBeside(const QWidget* dialog)
{
    const QScreen* screen = dialog->screen();
    if (!screen)
        return;
    const QRect frame = HelpBesideDialog(dialog->frameGeometry(), screen->availableGeometry(), frameGeometry().size());
    // frameGeometry includes the window manager's border; the window's own
    // size is what is left inside it.
    const QSize border = frameGeometry().size() - size();
    // With a frame of 816 x 678 around a window of 800 x 640 the border is 16 x 38, so a target
    // frame 500 wide needs a window 484 wide. move() already counts with the frame and takes the
    // corner unchanged.
    resize(frame.size() - border);
    move(frame.topLeft());
}

}  // namespace ruma::mainwindow
