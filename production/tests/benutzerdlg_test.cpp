/*
 * Drives the login dialog through real clicks and key presses and checks its result code, its
 * error texts and the user and group it hands back. Run shows the dialog modally and lets the
 * steps act inside its event loop. Prepare sets the group rules and diverts error texts into
 * m_errors, so it has to come before a Run whose messages are checked. The expected texts are
 * German, so the translations are opened once before the first test.
 */
#include "production/benutzerdlg.h"

#include "common/translations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using ruma::production::TBenutzerDlg;

class BenutzerDlgTest : public QObject {
    Q_OBJECT

private:
    // Shows the dialog modally, runs the steps in its event loop and returns
    // its result; -1 when the steps left it open.
    int Run(TBenutzerDlg& dlg, const std::function<void()>& steps)
    {
        int result = -1;
        // The zero timer fires only once exec() is running its event loop, so the steps meet a
        // visible dialog. Capturing by reference works because exec() blocks until the dialog is
        // closed.
        QTimer::singleShot(0, &dlg, [&] {
            steps();
            if (dlg.isVisible()) {
                result = -1;
                // The qualified call goes straight to QDialog, past any override in TBenutzerDlg.
                // 99 marks "left open" and must differ from the dialog's own results, because Run
                // turns it into -1.
                dlg.QDialog::done(99);  // end the test's loop only
            }
        });
        int r = dlg.exec();
        return r == 99 ? result : r;
    }

    // Error texts since the last Prepare. Runs without a Prepare between them add up, which some
    // tests count on.
    QStringList m_errors;

    void Prepare(TBenutzerDlg& dlg, bool protection, std::vector<std::string> groups)
    {
        m_errors.clear();
        dlg.setGroupRules(protection, std::move(groups));
        dlg.setErrorSink([this](const QString& text) { m_errors << text; });
    }

private slots:
    // When this check fails, Qt Test runs none of the test slots.
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }

    void looksAsSpecified()
    {
        TBenutzerDlg dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Anmeldung"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("Benutzer:"));
        QCOMPARE(dlg.Label2->text(), QStringLiteral("Gruppe:"));
        QCOMPARE(dlg.SpeedButton2->text(), QStringLiteral("OK"));
        QCOMPARE(dlg.CancelBtn->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(dlg.size(), QSize(290, 167));
        QWidget* focused = nullptr;
        QPoint pos;
        // Focus and position are taken while the dialog is up and compared afterwards: a failing
        // QCOMPARE returns from the function it stands in, which here would be only the lambda.
        Run(dlg, [&] {
            focused = dlg.focusWidget();
            pos = dlg.pos();
        });
        QCOMPARE(focused, static_cast<QWidget*>(dlg.BenutzerEd));
        // Measured from the top of the dialog's own screen, so a screen that does not begin at y =
        // 0 still gives 240.
        QCOMPARE(pos.y() - dlg.screen()->geometry().y(), 240);
    }

    void emptyFieldsKeepItOpenSilently()
    {
        TBenutzerDlg dlg;
        Prepare(dlg, false, {});
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        // A group of blanks counts as empty even though the user is filled in.
        dlg.setLogin(QStringLiteral("Meier"), QStringLiteral("  "));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QVERIFY(m_errors.isEmpty());
        // Abort always closes.
        QCOMPARE(Run(dlg, [&] { dlg.CancelBtn->click(); }), int(TBenutzerDlg::LoginAbort));
        QCOMPARE(Run(dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); }), int(TBenutzerDlg::LoginAbort));
    }

    void checksTheGroupAgainstTheList()
    {
        TBenutzerDlg dlg;
        Prepare(dlg, true, {"Konstruktion"});
        // Only the beginning of a listed name, so the whole name has to match.
        dlg.setLogin(QStringLiteral("Meier"), QStringLiteral("Konstrukt"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QCOMPARE(m_errors, QStringList{QString::fromUtf8("Die Gruppe Konstrukt ist ungültig!")});
        // Upper and lower case do not matter for the match, and group() returns the spelling that
        // was typed, not the one in the list.
        dlg.setLogin(QStringLiteral("Meier"), QStringLiteral("KONSTRUKTION"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), int(TBenutzerDlg::LoginOk));
        QCOMPARE(dlg.group(), std::string("KONSTRUKTION"));

        // Without protection the list is ignored: a group that is not in it passes without a
        // message.
        Prepare(dlg, false, {"Konstruktion"});
        dlg.setLogin(QStringLiteral("Meier"), QStringLiteral("Verwaltung"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), int(TBenutzerDlg::LoginOk));
        QVERIFY(m_errors.isEmpty());
    }

    void enterMovesOnThenConfirms()
    {
        TBenutzerDlg dlg;
        Prepare(dlg, false, {});
        QWidget* afterFirstEnter = nullptr;
        int r = Run(dlg, [&] {
            dlg.BenutzerEd->setText(QString::fromUtf8("Müller"));
            QTest::keyClick(dlg.BenutzerEd, Qt::Key_Return);
            // Read between the two Return keys, because the second one closes the dialog.
            afterFirstEnter = dlg.focusWidget();
            QTest::keyClicks(dlg.GruppenEd, QStringLiteral("Fertigung"));
            QTest::keyClick(dlg.GruppenEd, Qt::Key_Return);
        });
        QCOMPARE(afterFirstEnter, static_cast<QWidget*>(dlg.GruppenEd));
        QCOMPARE(r, int(TBenutzerDlg::LoginOk));
        // user() returns one byte per letter in the Windows character set: 0xFC is the u umlaut,
        // which would take two bytes in UTF-8.
        QCOMPARE(dlg.user(), std::string("M\xFCller"));
    }

    void productionWorkstationOnlyConfirms()
    {
        TBenutzerDlg dlg;
        dlg.presetProduction();
        QVERIFY(!dlg.BenutzerEd->isEnabled());
        QVERIFY(!dlg.GruppenEd->isEnabled());
        QCOMPARE(dlg.BenutzerEd->text(), QStringLiteral("- noname -"));
        QCOMPARE(dlg.GruppenEd->text(), QStringLiteral("machine"));
        // The German machine group: the login the job server starts for.
        dlg.presetProduction(QStringLiteral("maschine"));
        QCOMPARE(dlg.GruppenEd->text(), QStringLiteral("maschine"));
        QVERIFY(!dlg.GruppenEd->isEnabled());
        // Back to "machine", the group the following runs are checked with.
        dlg.presetProduction();
        Prepare(dlg, false, {});
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), int(TBenutzerDlg::LoginOk));
        Prepare(dlg, true, {"Machine"});
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), int(TBenutzerDlg::LoginOk));
        // A preset group is not exempt: under protection it must be in the list like a typed one.
        Prepare(dlg, true, {"Konstruktion"});
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QCOMPARE(m_errors.size(), 1);
    }

    void namesWithoutWindowsFormAreRefused()
    {
        TBenutzerDlg dlg;
        Prepare(dlg, false, {});
        dlg.setLogin(QString::fromUtf8("Łukasz"), QStringLiteral("Fertigung"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QCOMPARE(m_errors.size(), 1);
        // The user is valid now, so the second message can only come from the group, and it has to
        // quote it.
        dlg.setLogin(QStringLiteral("Meier"), QString::fromUtf8("Gruppe ☺"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QCOMPARE(m_errors.size(), 2);
        QVERIFY(m_errors.last().contains(QString::fromUtf8("Gruppe ☺")));
        // A ";" would shift the fields of the production list.
        dlg.setLogin(QStringLiteral("Mei;er"), QStringLiteral("Fertigung"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QCOMPARE(m_errors.last(), ruma::common::Text(ruma::TextId::UserNameWithSemicolon));
        dlg.setLogin(QStringLiteral("Meier"), QStringLiteral("Fer;tigung"));
        QCOMPARE(Run(dlg, [&] { dlg.SpeedButton2->click(); }), -1);
        QVERIFY(m_errors.last().contains(QStringLiteral("Fer;tigung")));
    }
};

QTEST_MAIN(BenutzerDlgTest)
#include "benutzerdlg_test.moc"
