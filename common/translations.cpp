#include "translations.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>

namespace ruma::common {

namespace {

const QString kConnection = QStringLiteral("tbtrans");
// The German store behind a store of another language: a number that the
// other store lacks reads in German, never as "???".
const QString kFallbackConnection = QStringLiteral("tbtrans-fallback");

struct Store {
    bool open = false;
    // The database connection, and so the cache beside it, belongs to the
    // thread that opened the store.
    QThread* owner = nullptr;
    bool fallback = false;
    QString table;
    QString column;
    QString language;
    QHash<int, QString> cache;  // texts already looked up
};

// Created at the first call. The initialisation is thread-safe in C++, but access to the fields is
// not locked; the owner check in TextNumber stands in for that.
Store& TheStore()
{
    static Store s;
    return s;
}

QString TextNumber(int n)
{
    Store& s = TheStore();
    // Another thread would use the connection behind Qt's back and race on
    // the cache; such a caller has to fetch its texts beforehand.
    if (!s.open || QThread::currentThread() != s.owner)
        return QStringLiteral("???");
    auto it = s.cache.constFind(n);
    if (it != s.cache.constEnd())
        return *it;
    // Returns false both when the query fails and when the number has no row, so either case moves
    // on to the fallback. Table and column names cannot be bound as values and are therefore put
    // into the statement as quoted identifiers.
    auto lookUp = [&](const QString& connection, QString* text) {
        // The false asks Qt not to open a closed connection as a side effect of fetching it.
        QSqlQuery q(QSqlDatabase::database(connection, false));
        q.prepare(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Nr\" = ?").arg(s.column, s.table));
        q.addBindValue(n);
        if (!q.exec() || !q.next())
            return false;
        *text = q.value(0).toString();
        return true;
    };
    QString text;
    if (!lookUp(kConnection, &text) && !(s.fallback && lookUp(kFallbackConnection, &text)))
        text = QStringLiteral("???");
    s.cache.insert(n, text);
    return text;
}

// Opens file read-only under that connection name and checks that it holds
// the table with its columns; false (and the connection gone) otherwise.
bool OpenConnection(const QString& connection, const QString& file, const QString& table, const QString& column)
{
    // Leaves before a connection is registered, so there is nothing to remove on this path.
    if (!QFileInfo(file).isFile())
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        bool ok = db.open();
        if (ok) {
            // A file that is not a store, or lacks the table, fails here.
            QSqlQuery probe(db);
            // SQLite reads the file lazily, so open() alone can succeed on junk. An empty table
            // passes, because only the execution counts, not a row.
            ok = probe.exec(QStringLiteral("SELECT \"Nr\", \"%1\" FROM \"%2\" LIMIT 1").arg(column, table));
        }
        if (ok)
            return true;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return false;
}

}  // namespace

bool OpenTranslations(const QString& file, const QString& table, const QString& textColumn)
{
    Store& s = TheStore();
    // A second call succeeds without looking at its arguments. To switch to another store, call
    // CloseTranslations first.
    if (s.open)
        return true;
    // Quotes are dropped because both names are placed between double quotes in the SQL text,
    // where a quote would end the identifier early.
    const QString tableName = QString(table).replace('"', QString());
    const QString columnName = QString(textColumn).replace('"', QString());
    if (!OpenConnection(kConnection, file, tableName, columnName))
        return false;
    s.open = true;
    s.owner = QThread::currentThread();
    s.table = tableName;
    s.column = columnName;
    return true;
}

bool OpenFallbackTranslations(const QString& file)
{
    Store& s = TheStore();
    if (!s.open || s.fallback || QThread::currentThread() != s.owner)
        return false;
    // The fallback must have the same table and column names as the main store, since both are
    // queried with the same statement. If opening fails, the main store goes on as before.
    if (!OpenConnection(kFallbackConnection, file, s.table, s.column))
        return false;
    s.fallback = true;
    s.cache.clear();  // a "???" from before may have a German text now
    return true;
}

void SetTranslationsLanguage(const QString& language) { TheStore().language = language; }

QString TranslationsLanguage()
{
    const QString& l = TheStore().language;
    // An empty language reads as "de", which is also the state after CloseTranslations.
    return l.isEmpty() ? QStringLiteral("de") : l;
}

bool TranslationsOpen() { return TheStore().open; }

QString Text(TextId id) { return TextNumber(static_cast<int>(id)); }

QString Text(ConfigTextId id) { return TextNumber(static_cast<int>(id)); }

std::string TextUtf8(TextId id) { return Text(id).toStdString(); }

std::string TextUtf8(ConfigTextId id) { return Text(id).toStdString(); }

void CloseTranslations()
{
    Store& s = TheStore();
    if (!s.open)
        return;
    for (const QString& connection : {kConnection, kFallbackConnection}) {
        if (connection == kFallbackConnection && !s.fallback)
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    // Resets everything together: cache, owner, fallback flag and language. The next
    // OpenTranslations may then come from another thread.
    s = Store{};
}

// Opens and closes the file for each call and caches nothing, so it suits single texts. An empty
// result stands for a missing store and a missing number alike.
QString TextInStore(const QString& file, TextId id)
{
    const QString connection = QStringLiteral("tbtrans-once");
    QString text;
    if (OpenConnection(connection, file, QStringLiteral("Begriffe"), QStringLiteral("translation"))) {
        {
            QSqlQuery q(QSqlDatabase::database(connection, false));
            q.prepare(QStringLiteral("SELECT \"translation\" FROM \"Begriffe\" WHERE \"Nr\" = ?"));
            q.addBindValue(static_cast<int>(id));
            if (q.exec() && q.next())
                text = q.value(0).toString();
        }
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    return text;
}

QString MissingTranslationsMessage(const QString& file)
{
    return QStringLiteral("Translation database\r\n\r\n") + file +
           QStringLiteral("\r\n\r\nmissing or corrupt!\r\nCannot run Application!");
}

// Returns an empty string on success and otherwise a message. The catalogue is parsed completely
// before anything is written, so a bad line leaves an existing store untouched.
QString CompileCatalogue(const QString& catalogue, const QString& store)
{
    QFile in(catalogue);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read the catalogue %1.").arg(catalogue);
    QHash<int, QString> texts;
    QTextStream ts(&in);
    ts.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    while (!ts.atEnd()) {
        QString line = ts.readLine();
        // Comments and blank lines count too, so the number in a message matches what an editor
        // shows.
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        int tab = line.indexOf('\t');
        bool ok = false;
        // The name after the number is the code's; the generated header
        // (tools/maketextnames.cpp) checks it, the store does not keep it.
        const QStringList head = line.left(tab).split(' ', Qt::SkipEmptyParts);
        // With no tab, or a tab in first place, ok stays false and the line is refused. "24 name"
        // before the tab gives 24; a third word is an error.
        int nr = tab > 0 && head.size() <= 2 ? head.value(0).toInt(&ok) : 0;
        if (!ok)
            return QStringLiteral("%1, line %2: a text line must start with its number, an optional name and a tab.")
                .arg(catalogue)
                .arg(lineNo);
        if (texts.contains(nr))
            return QStringLiteral("%1, line %2: text number %3 appears twice.").arg(catalogue).arg(lineNo).arg(nr);
        QString raw = line.mid(tab + 1), text;
        for (int i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                QChar e = raw[++i];
                if (e == 'n')
                    text += QStringLiteral("\r\n");
                else if (e == 't')
                    text += '\t';
                else
                    text += e;
            } else {
                text += raw[i];
            }
        }
        texts.insert(nr, text);
    }

    // Built under a temporary name so that a failed insert does not touch the store in place;
    // leftovers of an aborted run go first, or CREATE TABLE would meet an existing table.
    const QString tmp = store + QStringLiteral(".tmp");
    QFile::remove(tmp);
    const QString conn = QStringLiteral("catalogue-compiler");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            error = QStringLiteral("Cannot create %1: %2").arg(tmp, db.lastError().text());
        } else {
            QSqlQuery q(db);
            // One transaction around all inserts spares SQLite a separate commit to disk for each
            // text.
            db.transaction();
            q.exec(QStringLiteral(
                "CREATE TABLE \"Begriffe\" (\"Nr\" INTEGER PRIMARY KEY, \"translation\" TEXT NOT NULL)"));
            q.prepare(QStringLiteral("INSERT INTO \"Begriffe\" (\"Nr\", \"translation\") VALUES (?, ?)"));
            for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
                q.addBindValue(it.key());
                q.addBindValue(it.value());
                if (!q.exec()) {
                    error = QStringLiteral("Cannot store text %1: %2").arg(it.key()).arg(q.lastError().text());
                    break;
                }
            }
            if (error.isEmpty())
                db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (!error.isEmpty()) {
        QFile::remove(tmp);
        return error;
    }
    // QFile::rename does not overwrite an existing file, so the old store has to go first.
    QFile::remove(store);
    if (!QFile::rename(tmp, store))
        return QStringLiteral("Cannot write %1.").arg(store);
    return {};
}

}  // namespace ruma::common
