// Under xvfb-run with RUMA_SCREENSHOTS=docs/screenshots the pictures of the
// documentation are taken from the windows the tests drive; without it
// nothing is written.
#pragma once
#include <QByteArray>
#include <QString>
#include <QWidget>

namespace ruma::test {

inline void Screenshot(QWidget& w, const char* name)
{
    const QByteArray dir = qgetenv("RUMA_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

}  // namespace ruma::test
