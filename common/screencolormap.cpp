#include "common/screencolormap.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#if defined(RUMA_HAVE_XCB) && !QT_CONFIG(xcb)
#undef RUMA_HAVE_XCB
#endif
#ifdef RUMA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace ruma::common {

#ifdef RUMA_HAVE_XCB
namespace {

xcb_screen_t* ScreenOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return nullptr;
    const xcb_window_t root = tree->root;
    std::free(tree);
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        if (it.data->root == root)
            return it.data;
    return nullptr;
}

void TakeScreenColormap(xcb_connection_t* c, xcb_window_t window)
{
    xcb_screen_t* screen = ScreenOf(c, window);
    if (!screen)
        return;
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!a)
        return;
    // A colormap must match the window's visual: windows of another visual
    // (translucent ones) keep Qt's.
    if (a->visual == screen->root_visual && a->colormap != screen->default_colormap) {
        const uint32_t colormap = screen->default_colormap;
        xcb_change_window_attributes(c, window, XCB_CW_COLORMAP, &colormap);
        xcb_flush(c);
    }
    std::free(a);
}

class ColormapFilter : public QObject {
public:
    ColormapFilter(QObject* parent, xcb_connection_t* c) : QObject(parent), m_connection(c) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The native window exists from here on and is not yet mapped.
        if (e->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            if (auto* w = qobject_cast<QWindow*>(o))
                TakeScreenColormap(m_connection, static_cast<xcb_window_t>(w->winId()));
        return false;
    }

private:
    xcb_connection_t* m_connection;
};

}  // namespace
#endif

void UseScreenColormap(QGuiApplication& app)
{
#ifdef RUMA_HAVE_XCB
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    app.installEventFilter(new ColormapFilter(&app, x11->connection()));
    // Windows made before the call.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle())
            TakeScreenColormap(x11->connection(), static_cast<xcb_window_t>(w->winId()));
#else
    (void)app;
#endif
}

}  // namespace ruma::common
