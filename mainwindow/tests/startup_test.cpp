// Start-up as a user sees it: a second copy is told so in the program's own
// message dialog; at the controller workstation the tester window is there
// from the start but hidden until Panel4 calls it.
#include "copyfolder.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "machine/ui/rumausbform.h"
#include "mainwindow/rumascriptform.h"
#include "mainwindow/singleinstance.h"
#include "mainwindow/startupguard.h"
#include "mainwindow/usbcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace ruma;

namespace {

using ruma::test::CopyFolder;

// Finds the tester window by its type, since the form creates it and hands out no pointer. Returns
// null while none exists, which the test relies on before start-up.
machine::TRumaUSBForm* Tester()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<machine::TRumaUSBForm*>(w))
            return t;
    return nullptr;
}

}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
    }

    void secondCopyIsToldInTheProgramsOwnDialog()
    {
        const QString runtime = dir.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtime));
        // The returned guard must stay alive in first: holding it is what makes the next call a
        // second copy.
        auto first = mainwindow::SingleInstanceOrWarn(runtime);
        QVERIFY(first);

        QString caption;
        QStringList lines;
        // Queued before the call below, because that call blocks in the modal dialog. The dialog's
        // own event loop then runs this lambda, which reads the texts and presses OK. If no such
        // dialog is active, caption stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<common::TUDMsgDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            caption = dlg->windowTitle();
            lines = dlg->lines();
            dlg->button(common::BtnOk)->click();
        });
        QVERIFY(!mainwindow::SingleInstanceOrWarn(runtime));
        QCOMPARE(caption, QStringLiteral("Warnung"));
        QCOMPARE(lines, QStringList{QString::fromUtf8(mainwindow::kAlreadyRunning)});

        first.reset();  // the first copy ends: the next one starts without a word
        QVERIFY(mainwindow::SingleInstanceOrWarn(runtime));
    }

    void testerWindowStartsHiddenAtTheControllerWorkstation()
    {
        const QString folder = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
        QFile ini(folder + QStringLiteral("rumausb-en.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        QVERIFY(text.contains("Geraet=1 "));
        text.replace("Geraet=1 ", "Geraet=10 ");  // the RumaCUT controller; production is on
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();

        drawing::StandInDrawingWindow drawing;
        mainwindow::UsbController controller;
        mainwindow::TRumaScriptForm form({folder, QString()}, &drawing, &controller);
        QStringList messages;
        form.showMessage = [&](const QString& t, std::uint8_t, std::uint16_t) { return messages << t, 1; };
        form.askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("- noname -");
            group = QStringLiteral("machine");
            return true;
        };
        QVERIFY(!Tester());
        form.show();
        QVERIFY(form.StartUp());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

        machine::TRumaUSBForm* tester = Tester();
        QVERIFY(tester);
        // Made with the link and already searching, but not shown, so that
        // it stands in nobody's way and is not in the desktop's window list.
        QVERIFY(!tester->isVisible());
        QVERIFY(tester->SuchTimer->isActive() || tester->Link().IsOpen());
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible() || w == &form || w->geometry().intersects(w->screen()->geometry()),
                     qPrintable(w->objectName()));

        form.Panel4->click();
        QVERIFY(tester->isVisible());
        QVERIFY(tester->screen()->geometry().contains(tester->frameGeometry().topLeft()));
        form.Panel4->click();
        QVERIFY(!tester->isVisible());
        machine::Settings() = machine::TSettings{};
    }
};

QTEST_MAIN(StartUpTest)
#include "startup_test.moc"
