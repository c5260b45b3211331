#include "helpwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace ruma::mainwindow {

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
    setWindowTitle(QStringLiteral("RumaCAD 2 - Hilfe"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(true);
    m_browser->setSearchPaths({helpFolder});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(800, 640);
}

bool THelpWindow::ShowContext(int context)
{
    QString page = m_contexts.value(context, m_contexts.value(1));
    if (page.isEmpty())
        return false;
    const QString file = page.section('#', 0, 0);
    if (!QFileInfo::exists(QDir(m_folder).filePath(file)))
        return false;
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(file));
    if (page.contains('#'))
        url.setFragment(page.section('#', 1));
    m_browser->setSource(url);
    return true;
}

}  // namespace ruma::mainwindow
