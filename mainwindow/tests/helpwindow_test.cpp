// The help window beside a dialog that is modal to the main window: mouse
// and keys reach it through the window system as a user's would (a window
// blocked by a modal dialog drops them), links, scrolling and back work.
#define QTEST_QPA_MOUSE_HANDLING
#include "common/translations.h"
#include "mainwindow/helpwindow.h"
#include "mainwindow/rumascriptform.h"
#include "mainwindow/sampledlg.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace ruma;
using mainwindow::THelpWindow;

namespace {

// Looks the window up among the application's top-level widgets, since the dialog's button opens
// it and hands nothing back. One that exists but is hidden does not count; null means that none is
// showing.
mainwindow::THelpWindow* OpenHelpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<THelpWindow*>(w); help && help->isVisible())
            return help;
    return nullptr;
}

// The middle of the first link on the page, in the viewport's pixels.
QPoint FirstLink(QTextBrowser* browser)
{
    // Links that start with # are skipped: they stay on the same page, and the test needs one that
    // changes the source.
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor() && !it.fragment().charFormat().anchorHref().startsWith('#')) {
                QTextCursor c(browser->document());
                // One character into the link, so the rectangle lies within its text and not on
                // its border.
                c.setPosition(it.fragment().position() + 1);
                return browser->cursorRect(c).center();
            }
    // Lies outside the viewport, so a click there hits no link.
    return {-1, -1};
}

}  // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    void helpBesideAModalDialogTakesMouseAndKeys()
    {
        // Declared before the form, which is given pointers to both, so that they are destroyed
        // after it.
        drawing::StandInDrawingWindow drawing;
        drawing::NoController controller;
        mainwindow::TRumaScriptForm form({QStringLiteral(RUMA_DATA_DIR "/"), QString()}, &drawing, &controller);
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Set while the dialog is open and checked after it has closed. They start as false, so a
        // step that was not reached counts as failed.
        bool besideDialog = false, linkFollowed = false, scrolled = false, wentBack = false, found = false;
        QUrl first, second;
        // Has to be started before chooseSample, which blocks in the dialog's own event loop; the
        // timer fires inside that loop.
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<mainwindow::TSampleDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            QTest::mouseClick(dlg->HelpBtn, Qt::LeftButton);
            THelpWindow* help = OpenHelpWindow();
            if (!help) {
                // The dialog must be closed on this way out too, or chooseSample would not return.
                dlg->reject();
                return;
            }
            QVERIFY(QTest::qWaitForWindowExposed(help));
            // The frame geometry includes title bar and borders, so these must not overlap either.
            besideDialog = !help->frameGeometry().intersects(dlg->frameGeometry());
            QTextBrowser* browser = help->browser();
            first = browser->source();

            const QPoint link = FirstLink(browser);
            QTest::qWait(100);  // a real X server places and paints the window first
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, link);
            QTest::qWait(50);
            second = browser->source();
            linkFollowed = second != first;

            browser->setFocus();
            // Sent to the native window and not to the browser widget, so the keys pass the place
            // where a modal dialog would block them. The focus set above decides which widget gets
            // them.
            QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
            QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
            scrolled = browser->verticalScrollBar()->value() > 0;

            // Finds the button the toolbar made for the action, so that the test really clicks it
            // instead of triggering the action.
            auto* back =
                qobject_cast<QToolButton*>(help->findChildren<QToolBar*>().value(0)->widgetForAction(help->BackItem));
            QTest::mouseClick(back, Qt::LeftButton);
            wentBack = browser->source() == first;

            found = help->Search(QStringLiteral("Vorlage")) > 0 && help->results()->isVisible();
            // The picture is only made when the environment variable names a folder.
            if (const QByteArray dir = qgetenv("RUMA_SCREENSHOTS"); !dir.isEmpty()) {
                // The screen as the user sees it: the main window, the dialog
                // in front of it and the help beside the dialog.
                QImage screen(help->screen()->geometry().size(), QImage::Format_RGB32);
                screen.fill(QColor(70, 80, 95));
                QPainter p(&screen);
                // Drawn from back to front, each at its place on the screen.
                for (QWidget* w :
                     {static_cast<QWidget*>(&form), static_cast<QWidget*>(dlg), static_cast<QWidget*>(help)})
                    p.drawPixmap(w->mapToGlobal(QPoint(0, 0)), w->grab());
                p.end();
                screen.save(QString::fromLocal8Bit(dir) + QStringLiteral("/help-beside-dialog.png"));
            }
            // Ends the modal loop, so chooseSample returns and the checks below it run.
            dlg->reject();
        });
        form.chooseSample(QStringLiteral(RUMA_DATA_DIR "/samples"));

        QVERIFY(besideDialog);
        QVERIFY2(linkFollowed, qPrintable(first.toString() + " -> " + second.toString()));
        QVERIFY(scrolled);
        QVERIFY(wentBack);
        QVERIFY(found);
    }
};

QTEST_MAIN(HelpWindowTest)
#include "helpwindow_test.moc"
