#include "common/messagedlg.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace ruma::common;

class MessageDlgTest : public QObject {
    Q_OBJECT
private slots:
    void splitsAtLineBreaks()
    {
        QCOMPARE(SplitMessageLines("eins"), QStringList{"eins"});
        QCOMPARE(SplitMessageLines("eins\r\nzwei\r\n"), (QStringList{"eins", "zwei"}));
        QCOMPARE(SplitMessageLines("eins\r\n\r\nzwei"), (QStringList{"eins", "", "zwei"}));
    }

    void layoutRules()
    {
        MsgLayout one = ComputeMsgLayout({100}, BtnOk);
        QCOMPARE(one.width, 110 + 57 + 90);
        QCOMPARE(one.height, 21 + 78);
        QCOMPARE(one.buttons.size(), size_t(1));
        QCOMPARE(one.buttons[0].left, one.width / 2 - kMsgButtonWidth / 2);

        MsgLayout yesNo = ComputeMsgLayout({10}, BtnYes | BtnNo);
        QCOMPARE(yesNo.width, 240);
        QCOMPARE(yesNo.buttons[0].left + kMsgButtonWidth, 120 - 2);
        QCOMPARE(yesNo.buttons[1].left, 120 + 2);

        MsgLayout three = ComputeMsgLayout({10, 20}, BtnYes | BtnNo | BtnCancel);
        QCOMPARE(three.width, 360);
        const int no = three.buttons[1].left;
        QCOMPARE(no, 180 - kMsgButtonWidth / 2);
        QCOMPARE(three.buttons[0].left, no - 4 - kMsgButtonWidth);
        QCOMPARE(three.buttons[2].left, no + kMsgButtonWidth + 4);

        QCOMPARE(ComputeMsgLayout({5000}, BtnOk).width, kMsgMaxWidth);  // long lines are clipped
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
        QVERIFY(!dlg.button(BtnYes)->isHidden());
        QVERIFY(!dlg.button(BtnNo)->isHidden());
        QVERIFY(dlg.button(BtnOk)->isHidden());
        QCOMPARE(dlg.button(BtnYes)->text(), QString("&Ja"));
    }

    void resultOfTheClosingButton()
    {
        auto answer = [](MsgButton b) {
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
        QCOMPARE(ShowMessageDlg("Weiter?", MsgQuestion, BtnYes | BtnNo), int(ResultCancel));
    }
};

QTEST_MAIN(MessageDlgTest)
#include "messagedlg_test.moc"
