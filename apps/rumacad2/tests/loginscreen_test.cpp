// RumaCAD as the user starts it on an X server without a window manager:
// the login stands over the main window and shows, also to a screenshot.
// This is the process's own start, so it covers what main() sets up.
#include "copyfolder.h"
#include "programprocess.h"
#include "xwdscreen.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Where the top-level window whose title holds this text stands on the screen.
std::optional<QRect> FindWindow(xcb_connection_t* c, const QByteArray& title)
{
    // No window manager puts frames around the windows here, so the program's top-level windows
    // are direct children of the root and their geometry is already in screen coordinates.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<QRect> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        // The length 256 counts four-byte units, so up to 1024 bytes of the title are read. A
        // window can vanish after the tree was queried; its replies are then null, the checks
        // below pass over it, and free() accepts the null.
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool named = name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                              xcb_get_property_value_length(name))
                                       .contains(title);
        // A window that exists but is not mapped yet does not count, so a caller that polls goes
        // on waiting until it is really on the screen.
        if (named && a && a->map_state == XCB_MAP_STATE_VIEWABLE) {
            if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr)) {
                found = QRect(g->x, g->y, g->width, g->height);
                std::free(g);
            }
        }
        std::free(name);
        std::free(a);
    }
    std::free(tree);
    return found;
}

}  // namespace

class LoginScreenTest : public QObject {
    Q_OBJECT

private slots:
    void loginShowsOverTheMainWindow()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server; ctest runs this under xvfb-run");
        QVERIFY2(ruma::test::HaveXwd(), "xwd (x11-apps, installed by scripts/setup) reads the screen");
        // xcb_connect() hands back a connection object even when it fails, so success is asked of
        // xcb_connection_has_error(), and the object is released by the deleter in either case.
        const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(xcb_connect(nullptr, nullptr),
                                                                                        xcb_disconnect);
        xcb_connection_t* c = connection.get();
        QVERIFY(!xcb_connection_has_error(c));

        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(ruma::test::CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
        const QProcessEnvironment env = ruma::test::ProgramProcessEnvironment(dir, QStringLiteral("xcb"));
        QVERIFY(!env.isEmpty());
        QProcess cad;
        cad.setProcessEnvironment(env);
        cad.start(QStringLiteral(RUMACAD2), {QStringLiteral("--home"), home});
        QVERIFY(cad.waitForStarted());
        // Declared after cad and so destroyed before it: a failed QVERIFY leaves the function
        // early, and the process is still there to be ended.
        const struct Ender {
            QProcess& p;
            ~Ender()
            {
                ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
                if (!p.waitForFinished(10000))
                    p.kill();
                p.waitForFinished(2000);
            }
        } ender{cad};

        std::optional<QRect> login, main;
        // Each try asks the X server afresh. The longer limit here also covers the program's own
        // start; the main window is looked for only once the login has been found.
        QTRY_VERIFY_WITH_TIMEOUT((login = FindWindow(c, "Anmeldung")).has_value(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT((main = FindWindow(c, "RumaScript-Editor")).has_value(), 10000);
        QVERIFY(login->intersects(*main));
        // The first paint reaches the screen within moments.
        QTRY_VERIFY_WITH_TIMEOUT(ruma::test::LitShare(ruma::test::XwdScreen(), *login) > 0.5, 10000);
    }
};

// The test opens no window of its own, so a QCoreApplication is enough; the windows belong to the
// started process.
QTEST_GUILESS_MAIN(LoginScreenTest)
#include "loginscreen_test.moc"
