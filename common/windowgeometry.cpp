#include "common/windowgeometry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace ruma::common {

namespace {

// A frame is not known before the window is shown; a title bar and borders
// of this height are left room for, so that the frame stays on the area.
constexpr int kFrameAllowance = 32;

bool KeepsPlacements() { return !QCoreApplication::organizationName().isEmpty(); }

QString Key(const QString& name) { return name + QStringLiteral("/placement"); }

}  // namespace

WindowRect AvailableArea(const QWidget& w)
{
    const QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {a.x(), a.y(), a.width(), a.height()};
}

void RestoreWindowPlacement(QWidget& w, const QString& name, const WindowRect& fallback)
{
    std::optional<StoredPlacement> stored;
    if (KeepsPlacements())
        stored = DecodePlacement(QSettings().value(Key(name)).toString().toStdString());
    // The stored rectangle is the frame's; a fallback is the outer rectangle
    // too, less the frame that is not there yet.
    const WindowRect r = PlaceWindow(stored, AvailableArea(w), fallback, w.minimumWidth(), w.minimumHeight());
    const int frame = stored ? 0 : kFrameAllowance;
    w.resize(r.width, std::max(r.height - frame, w.minimumHeight()));
    w.move(r.x, r.y);
    if (stored && stored->maximized)
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
}

bool HasStoredPlacement(const QString& name)
{
    return KeepsPlacements() && DecodePlacement(QSettings().value(Key(name)).toString().toStdString());
}

void StoreWindowPlacement(const QWidget& w, const QString& name)
{
    if (!KeepsPlacements())
        return;
    // Position of the frame, size of the contents: what move() and resize()
    // take back at the next start.
    const QRect normal = w.isMaximized() ? w.normalGeometry() : QRect(w.pos(), w.size());
    if (normal.isEmpty())
        return;
    StoredPlacement p{{normal.x(), normal.y(), normal.width(), normal.height()}, w.isMaximized()};
    QSettings().setValue(Key(name), QString::fromStdString(EncodePlacement(p)));
}

}  // namespace ruma::common
