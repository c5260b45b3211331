/*
 * Tests the message dialog from its helper functions for splitting, layout, wrapping and placing
 * up to real modal runs. The helpers are fed plain numbers, so their results can be worked out by
 * hand. ShowMessageDlg blocks until its dialog is closed, so the modal tests queue a zero timer
 * beforehand; it fires inside the dialog's own event loop and closes the dialog or clicks a
 * button.
 */
#include "common/messagedlg.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace ruma::common;

// Qt Test runs each private slot as a test of its own.
class MessageDlgTest : public QObject {
    Q_OBJECT
private slots:
    void splitsAtLineBreaks()
    {
        QCOMPARE(SplitMessageLines("eins"), QStringList{"eins"});
        // A break at the end adds no empty line, while an empty line in the middle is kept, as the
        // next check shows.
        QCOMPARE(SplitMessageLines("eins\r\nzwei\r\n"), (QStringList{"eins", "zwei"}));
        QCOMPARE(SplitMessageLines("eins\r\n\r\nzwei"), (QStringList{"eins", "", "zwei"}));
    }

    void layoutRules()
    {
        MsgLayout one = ComputeMsgLayout({100}, BtnOk);
        // A text 100 wide gives a dialog 257 wide and, with its single line, 99 high.
        QCOMPARE(one.width, 110 + 57 + 90);
        QCOMPARE(one.height, 21 + 78);
        QCOMPARE(one.buttons.size(), size_t(1));
        QCOMPARE(one.buttons[0].left, one.width / 2 - kMsgButtonWidth / 2);

        MsgLayout yesNo = ComputeMsgLayout({10}, BtnYes | BtnNo);
        // The short text would need less, so the width for two buttons decides. They stand on
        // either side of the middle at 120, with a gap of 4.
        QCOMPARE(yesNo.width, 240);
        QCOMPARE(yesNo.buttons[0].left + kMsgButtonWidth, 120 - 2);
        QCOMPARE(yesNo.buttons[1].left, 120 + 2);

        MsgLayout three = ComputeMsgLayout({10, 20}, BtnYes | BtnNo | BtnCancel);
        // Three buttons need 360; the second is centred at 180 and its neighbours keep the same
        // gap of 4.
        QCOMPARE(three.width, 360);
        const int no = three.buttons[1].left;
        QCOMPARE(no, 180 - kMsgButtonWidth / 2);
        QCOMPARE(three.buttons[0].left, no - 4 - kMsgButtonWidth);
        QCOMPARE(three.buttons[2].left, no + kMsgButtonWidth + 4);

        QCOMPARE(ComputeMsgLayout({5000}, BtnOk).width, kMsgMaxWidth);  // the widest dialog; lines are wrapped before
    }

    void wrapsInsteadOfCutting()
    {
        // Measuring by character count makes the wrapping independent of fonts.
        auto chars = [](const QString& s) { return static_cast<int>(s.size()); };
        // "eins zwei" has 9 characters and fits into 10; with " drei" it would have 14.
        QCOMPARE(WrapMessageLines({"kurz", "eins zwei drei vier"}, 10, chars),
                 (QStringList{"kurz", "eins zwei", "drei vier"}));
        // A word wider than the line is split: 16 letters become 6, 6 and 4. "ramm ab" would be 7
        // wide, so "ab" gets its own line.
        QCOMPARE(WrapMessageLines({"Schneideprogramm ab"}, 6, chars), (QStringList{"Schnei", "deprog", "ramm", "ab"}));
        QCOMPARE(WrapMessageLines({""}, 6, chars), QStringList{""});

        // The warning that used to end in "...nicht fertig geschnit".
        const QString warning = QString::fromUtf8(
            "Die Verbindung zur RumaCUT-Maschine wurde während des Schneidens unterbrochen. Das Werkstück ist "
            "möglicherweise nicht fertig geschnitten. Bitte prüfen Sie Kabel und Stromversorgung und starten Sie "
            "den Schnitt danach erneut von der Grundposition aus.");
        TUDMsgDlg one, wrapped;
        one.applyText(QStringLiteral("Kurz."));
        wrapped.applyText(warning);
        wrapped.applyButtons(BtnOk);
        QVERIFY(wrapped.lines().size() > 1);
        // Joining with blanks restores the text, so no word was lost or split.
        QCOMPARE(wrapped.lines().join(' '), warning);
        QVERIFY(wrapped.width() <= kMsgMaxWidth);
        QVERIFY(wrapped.height() > one.height());
        wrapped.applyKind(MsgWarning);
        // The picture is written just when the variable names a folder; a normal run does not show
        // this dialog.
        if (const QByteArray dir = qgetenv("RUMA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            wrapped.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wrapped));
            wrapped.grab().save(QString::fromUtf8(dir) + QStringLiteral("/messagedlg-long.png"));
        }
    }

    void centredOverItsOwner()
    {
        const QRect screen(0, 0, 1920, 1080);
        // The owner's centre is (700, 500); half the dialog's size less gives (600, 450).
        QCOMPARE(CentredPosition(QRect(400, 300, 600, 400), QSize(200, 100), screen), QPoint(600, 450));
        // An owner moved out of sight to the left: centred on the screen.
        QCOMPARE(CentredPosition(QRect(-700, 0, 690, 500), QSize(200, 100), screen), QPoint(860, 490));
        // No owner at all.
        QCOMPARE(CentredPosition(QRect(), QSize(200, 100), screen), QPoint(860, 490));
        // An owner at the edge: the dialog stays whole on the screen.
        QCOMPARE(CentredPosition(QRect(1800, 1000, 200, 200), QSize(300, 150), screen), QPoint(1620, 930));

        QWidget owner;
        owner.setGeometry(100, 80, 500, 360);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QPoint centreOfDialog;
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            // Taken before closing, because the dialog can no longer be measured once
            // ShowMessageDlg has returned.
            centreOfDialog = d->frameGeometry().center();
            d->close();
        });
        ShowMessageDlg(QStringLiteral("Fertig"), MsgInformation, BtnOk, &owner);
        // A few pixels of tolerance, horizontal and vertical offsets added together, leave room
        // for rounding.
        QVERIFY2((centreOfDialog - owner.frameGeometry().center()).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("dialog centre %1,%2").arg(centreOfDialog.x()).arg(centreOfDialog.y())));
    }

    void kindsAndButtons()
    {
        TUDMsgDlg dlg;
        dlg.applyKind(MsgError);
        QCOMPARE(dlg.windowTitle(), QString("Fehler"));
        dlg.applyKind(MsgQuestion);
        QCOMPARE(dlg.windowTitle(), QString::fromUtf8("Bestätigung"));
        dlg.applyText("Frage?\r\n");
        dlg.applyButtons(BtnYes | BtnNo);
        QCOMPARE(dlg.lines(), QStringList{"Frage?"});
        // The dialog is never shown here, so isVisible would be false for each button; isHidden
        // tells which ones were explicitly hidden.
        QVERIFY(!dlg.button(BtnYes)->isHidden());
        QVERIFY(!dlg.button(BtnNo)->isHidden());
        QVERIFY(dlg.button(BtnOk)->isHidden());
        QCOMPARE(dlg.button(BtnYes)->text(), QString("&Ja"));
    }

    void resultOfTheClosingButton()
    {
        auto answer = [](MsgButton b) {
            // The button is captured by value, since the timer fires after answer has returned.
            QTimer::singleShot(0, [b] {
                auto* d = qobject_cast<TUDMsgDlg*>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->button(b)->click();
            });
        };
        answer(BtnNo);
        QCOMPARE(ShowMessageDlg("Speichern?", MsgQuestion, BtnYes | BtnNo), int(ResultNo));
        answer(BtnYes);
        QCOMPARE(ShowMessageDlg("Speichern?", MsgQuestion, BtnYes | BtnNo | BtnCancel), int(ResultYes));
        answer(BtnOk);
        QCOMPARE(ShowMessageDlg("Fertig", MsgInformation, BtnOk), int(ResultOk));
        // Closing by the frame counts as cancel.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        // Cancel is the result even though the dialog offers just Yes and No, so callers must
        // expect it for any set of buttons.
        QCOMPARE(ShowMessageDlg("Weiter?", MsgQuestion, BtnYes | BtnNo), int(ResultCancel));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MessageDlgTest)
#include "messagedlg_test.moc"
