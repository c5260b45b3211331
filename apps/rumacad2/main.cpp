// RumaCAD 2: single instance, program environment, main window.
#include "common/appicon.h"
#include "common/messagedlg.h"
#include "common/qtlanguage.h"
#include "common/screencolormap.h"
#include "common/translations.h"
#include "common/startuptrace.h"
#include "drawing/ui/grafikwinaccess.h"
#include "environment/programenvironment.h"
#include "machine/settings.h"
#include "mainwindow/rumascriptform.h"
#include "mainwindow/startupguard.h"
#include "mainwindow/usbcontroller.h"

#include "machine/outputguard.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace ruma;

namespace {

int g_signalPipe[2] = {-1, -1};
bool g_terminating = false;
int g_signal = 0;
QLockFile* g_instanceLock = nullptr;

// What a closing window still asks, or the code behind a modal dialog that
// opens the next one, must not keep the program alive after a signal: it
// gets this long to end by itself.
constexpr int kTerminationGraceMs = 3000;

// Ends the process now: outputs off, the single-instance lock released, so
// that the next start is not told that the program runs.
[[noreturn]] void EndNow()
{
    machine::ForceAllOutputsOff();
    if (g_instanceLock)
        g_instanceLock->unlock();
    std::_Exit(128 + g_signal);
}

// A signal closes every window, modal ones first: each modal dialog runs an
// event loop of its own, which quit() ends without stopping the code that
// called it.
void Terminate()
{
    if (g_terminating)
        return;
    g_terminating = true;
    QTimer::singleShot(kTerminationGraceMs, [] { EndNow(); });
    for (int i = 0; i < 100; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        modal->close();
        if (modal == QApplication::activeModalWidget())
            modal->hide();  // it refused to close
    }
    QApplication::closeAllWindows();
    QApplication::quit();
}

// A shutdown, a closed session or Ctrl+C: the outputs go off at once, here
// in the handler, and the window closes through the event loop.
void OnTermination(int sig)
{
    machine::ForceAllOutputsOff();
    const char byte = static_cast<char>(sig);
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void CatchTerminationSignals(QApplication& app)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        while (::read(g_signalPipe[0], &byte, 1) > 0)
            g_signal = static_cast<unsigned char>(byte);
        Terminate();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTermination;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(sig, &sa, nullptr);
}

}  // namespace

namespace {
// The first paint of any window ends the start-up trace.
class FirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            common::StartupMark("first window painted");
            deleteLater();
            qApp->removeEventFilter(this);
        }
        return false;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    common::StartupMark("main");
    QApplication app(argc, argv);
    common::StartupMark("QApplication");
    app.installEventFilter(new FirstPaint(&app));
    common::UseScreenColormap(app);
    QApplication::setApplicationName(QStringLiteral("RumaCAD 2"));
    QApplication::setOrganizationName(QStringLiteral("RumaCAD"));
    QApplication::setWindowIcon(ruma::common::AppIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("rumacad2"));
    machine::InstallFatalHandlers();
    CatchTerminationSignals(app);

    QStringList args = QApplication::arguments().mid(1);
    QString home;
    if (int i = args.indexOf(QStringLiteral("--home")); i >= 0 && i + 1 < args.size()) {
        home = args[i + 1];
        args.remove(i, 2);
    }
    const QString firstArg = args.value(0);

    auto lock = mainwindow::SingleInstanceOrWarn();
    if (!lock)
        return 1;
    g_instanceLock = lock.get();

    // The application owns the environment, and with it the job server.
    environment::ProgramEnvironment env(home.toStdString());
    // The windows speak the language chosen for them, else the settings',
    // else the desktop's.
    const std::string language = env.InterfaceLanguage(QLocale::system().name().toStdString());
    if (!env.OpenTextStoreFor(language)) {
        // Without the store there are no texts to look up.
        common::ShowMessageDlg(env.StoreFailure(), common::MsgError, common::BtnOk);
        return 1;
    }
    if (!env.FolderWarning().empty())
        common::ShowMessageDlg(QString::fromStdString(env.FolderWarning()), common::MsgWarning, common::BtnOk);
    // Qt's dialogs follow the captions; its own texts are English, so only
    // German needs its translations (without them they stay English).
    if (common::TranslationsLanguage() == QLatin1String("de"))
        common::InstallQtTranslations(QStringLiteral("de"));
    // Qt's own number and date forms follow English windows on a desktop of another language.
    if (common::TranslationsLanguage() == QLatin1String("en") && QLocale::system().language() != QLocale::English)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    env.Groups();  // the login offers them
    common::StartupMark("texts, Qt translations, groups");

    int rc = 0;
    {
        drawing::GrafikWinAccess drawing;
        common::StartupMark("drawing window access");
        mainwindow::UsbController controller;
        common::StartupMark("controller");
        mainwindow::TRumaScriptForm form({env.FolderText(), firstArg, &env}, &drawing, &controller);
        common::StartupMark("main window built");
        drawing.FollowMainWindow(&form);
        controller.dialogOwner = [&form] { return form.DialogOwner(); };
        form.show();
        common::StartupMark("main window shown");
        if (!form.StartUp())
            rc = 0;               // the login was aborted: the program ends
        else if (!g_terminating)  // a signal during start-up closed the windows already
            rc = app.exec();
    }
    common::CloseTranslations();
    return rc;
}
