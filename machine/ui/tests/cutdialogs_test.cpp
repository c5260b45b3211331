/*
 * Tests the cut dialogs against a fake controller line, without a device. The Controller helper
 * scripts the record numbers that successive progress polls return, Exec runs a dialog modally at
 * a fast poll rate, and the tests then compare the outcome, the bar, the collected error messages
 * and the commands that reached the fake. One test stops the timer and steps a fake clock itself,
 * so its times are exact. CutOnController is tested through callbacks for the dialog, the errors
 * and the question about the working area.
 */
#include "machine/ui/controllercut.h"
#include "machine/ui/cutdlg.h"
#include "machine/ui/cutmessagedlg.h"

#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/tests/fakeline.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace ruma::machine;
using namespace ruma::machine::test;
using ruma::common::Text;
using Outcome = CutProgress::Outcome;

namespace {

// A connected rig whose controller reports the given records one poll after
// the other (the last one repeats).
std::unique_ptr<FakeRig> Controller(std::vector<int> progress)
{
    auto rig = std::make_unique<FakeRig>();
    rig->Connected();
    // The counter is shared because the lambda outlives this function and may be copied inside its
    // std::function; the copies must go on counting together. The lambda is also const, so it can
    // only change the number through a pointer.
    auto polls = std::make_shared<size_t>(0);
    rig->controller->answer = [progress,
                               polls](const ControllerRequest& r) -> std::optional<std::vector<std::uint8_t>> {
        // The test for an empty list must come before the index below, where size() - 1 would wrap
        // round to a huge number.
        if (r.code != CmdProgress || progress.empty())
            return std::nullopt;
        std::vector<std::uint8_t> reply = {1};
        // The index stops at the last entry: the list 10, 30 answers the polls with 10, 30, 30 and
        // so on.
        AppendInt32(reply, progress[std::min(*polls, progress.size() - 1)]);
        ++*polls;
        return reply;
    };
    return rig;
}

// The requests in the order they arrived. One that is not a command becomes -1 rather than being
// dropped, so the first, the last and the total still describe the real traffic.
std::vector<int> Codes(const FakeRig& rig)
{
    std::vector<int> codes;
    for (const ControllerRequest& r : rig.controller->requests)
        codes.push_back(r.kind == ControllerRequest::Command ? r.code : -1);
    return codes;
}

}  // namespace

class CutDialogsTest : public QObject {
    Q_OBJECT

    // Runs the dialog modally with a fast timer; steps run once it is shown.
    void Exec(TCutMessageDlg& dlg, std::function<void()> steps = {})
    {
        // The sink is replaced before the dialog runs, since a real message box would wait for a
        // click that never comes.
        dlg.setErrorSink([this](const QString& t) { m_errors << t; });
        dlg.setProductionMode(true);
        dlg.CutTimer->setInterval(5);
        // A zero timer fires only in the event loop that exec() starts, so the steps find the
        // dialog running.
        if (steps)
            QTimer::singleShot(0, &dlg, steps);
        // 99 is neither Accepted nor Rejected, so the check below can tell this forced end from a
        // real one. The timers belong to the dialog and vanish with it.
        QTimer::singleShot(5000, &dlg, [&] { dlg.done(99); });  // a hung dialog fails, not hangs
        // A failed QVERIFY returns from this helper only; the calling test still goes on to its
        // own checks.
        QVERIFY(dlg.exec() != 99);
    }

    // Messages shown during the running test; init empties the list before each test function, so
    // the counts start from zero.
    QStringList m_errors;

private slots:
    // The translations have to be open before a dialog is built, because the tests compare its
    // captions with the same Text lookups.
    void initTestCase() { QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs"))); }
    void init() { m_errors.clear(); }

    // Checks the dialog before it is shown: the timer has its interval but does not run, so
    // building a dialog starts no polling.
    void captions()
    {
        FakeRig rig;
        TCutMessageDlg dlg(*rig.link);
        QCOMPARE(dlg.windowTitle(), Text(ruma::TextId::CuttingCaption));
        QCOMPARE(dlg.Label1->text(), Text(ruma::TextId::CuttingLabel));
        QCOMPARE(dlg.FortschrittLbl->text(), Text(ruma::TextId::ProgressLabel));
        QCOMPARE(dlg.StopBtn->text(), Text(ruma::TextId::StopButton));
        QVERIFY(dlg.StopBtn->font().bold());
        QCOMPARE(dlg.CutTimer->interval(), 250);
        QVERIFY(!dlg.CutTimer->isActive());
        QCOMPARE(dlg.size(), QSize(489, 124));
        dlg.SetTotal(50);
        QCOMPARE(dlg.ProgressBar1->maximum(), 50);
        QCOMPARE(dlg.ProgressBar1->value(), 0);
    }

    // Records count from 0, so with a total of 50 the last one is 49. The reading 20 after 30 must
    // not pull the bar back: five readings give only four changes of value.
    void closesAtTheLastRecordWithoutMovingBack()
    {
        auto rig = Controller({10, 30, 20, 48, 49});
        TCutMessageDlg dlg(*rig->link);
        dlg.SetTotal(50);
        QList<int> bar;
        connect(dlg.ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { bar << v; });
        Exec(dlg);
        QCOMPARE(dlg.Outcome(), Outcome::Completed);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(bar, (QList<int>{10, 30, 48, 49}));
        QVERIFY(!dlg.CutTimer->isActive());
        QCOMPARE(Codes(*rig).front(), int(CmdStart));  // started when shown
        QVERIFY(m_errors.isEmpty());
    }

    // The bar tells the share of the path's length, the label the time to
    // go: along the record by the time since it began, at the speed.
    void remainingTimeFollowsTheRecordsAndTheSpeed()
    {
        auto rig = Controller({0, 1, 1, 3, 3});
        TCutMessageDlg dlg(*rig->link);
        dlg.setErrorSink([this](const QString& t) { m_errors << t; });
        dlg.setProductionMode(true);
        dlg.SetTotal(4);
        // Four lines of 10 mm at 10 mm/s.
        dlg.SetFollow(FollowPath({"zp 10 0", "zp 10 10", "zp 0 10", "zp 0 0"}, true), 10);
        QStringList bar, left;
        // Called after the dialog has updated its texts, once on showing and once per poll below,
        // which makes six entries for five polls.
        dlg.onFollow = [&](const CutFollow& f) {
            bar << dlg.ProgressBar1->text();
            left << dlg.RestzeitLbl->text();
            QCOMPARE(dlg.ProgressBar1->text(), Text(ruma::TextId::CutScreenPercent).arg(int(f.Percent())));
        };
        dlg.show();
        dlg.CutTimer->stop();  // the polls come from here, on the fake clock
        // The clock moves first, so the handler sees the poll at the new time.
        auto poll = [&](int ms) {
            rig->clock->now += ms;
            dlg.CutTimerTimer();
        };
        poll(500);   // record 0, 5 mm in
        poll(1000);  // record 1 begins
        poll(100);   // 1 mm into it
        poll(2000);  // record 3, the last
        poll(100);   // and again: the end
        const auto remaining = [](double s) {
            return Text(ruma::TextId::CutScreenRemaining).arg(QString::fromStdString(ClockText(s)));
        };
        // The path is 40 mm, so 4 s. After 500 ms, 5 mm are done: 12.5 percent, cut to 12, and 3.5
        // s left. Record 1 then begins at 10 mm, which gives 25 percent although 1.5 s have
        // passed: the record outranks the clock. Another 100 ms add 1 mm, 27.5 percent cut to 27.
        // Record 3 begins at 30 mm, 75 percent, and its second reading ends the cut at 100.
        QCOMPARE(bar, (QStringList{"0 %", "12 %", "25 %", "27 %", "75 %", "100 %"}));
        QCOMPARE(left,
                 (QStringList{remaining(4), remaining(3.5), remaining(3), remaining(2.9), remaining(1), remaining(0)}));
        QCOMPARE(dlg.Follow().Ended(), CutFollow::State::Completed);
        QCOMPARE(dlg.Outcome(), Outcome::Completed);
    }

    // With a total of 0 or 1 the very first reading, 0, already counts as the last record. The
    // exact command list proves that one such reading is not enough, and that a normal end sends
    // no stop.
    void smallTotalsCloseWhenTwoPollsSaySo()
    {
        for (int total : {0, 1}) {
            auto rig = Controller({0});
            TCutMessageDlg dlg(*rig->link);
            dlg.SetTotal(total);
            Exec(dlg);
            QCOMPARE(dlg.Outcome(), Outcome::Completed);
            QCOMPARE(Codes(*rig), (std::vector<int>{CmdStart, CmdProgress, CmdProgress}));
        }
    }

    // A damaged reply once filled the bar and closed the dialog as a
    // finished cut; now it stops the machine and says why.
    void aReadingThatCannotBeTrueStopsTheCut()
    {
        // The second reading is 1073741824, far beyond the total of 50. The dialog must end there:
        // the bar keeps 3, and the plausible 49 that follows is never taken for the end.
        auto rig = Controller({3, 1 << 30, 49});
        TCutMessageDlg dlg(*rig->link);
        dlg.SetTotal(50);
        Exec(dlg);
        QCOMPARE(dlg.Outcome(), Outcome::LinkFault);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.ProgressBar1->value(), 3);
        QCOMPARE(Codes(*rig).back(), int(CmdStop));
        QCOMPARE(m_errors.size(), 1);
        // Compares only the part of the translated text before its placeholder, as the rest is
        // filled in at run time.
        QVERIFY2(m_errors[0].startsWith(Text(ruma::TextId::CutLinkFault).section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(m_errors[0]));
        QVERIFY2(m_errors[0].contains(QStringLiteral("1073741824")), qPrintable(m_errors[0]));

        // Ten records of 10 mm at the controller's 6,6 mm/s: the end cannot
        // come a moment after the start.
        m_errors.clear();
        // Record 9 is within range here but comes too early: it begins after 90 mm, about 13.6 s
        // at 6.6 mm/s, while the polls are 5 ms apart.
        auto fast = Controller({0, 9});
        ControllerCutOptions o;
        o.showError = [this](const QString& t) { m_errors << t; };
        // CutOnController builds the dialog and leaves running it to this callback, so the fast
        // timer and the time limit of Exec apply here as well.
        o.runDialog = [this](TCutMessageDlg& d) { Exec(d); };
        std::vector<std::string> tenRecords;
        for (int i = 1; i <= 10; ++i)
            tenRecords.push_back("zp " + std::to_string(10 * i) + " 0");
        std::optional<Outcome> r = CutOnController(*fast->link, tenRecords, o);
        QVERIFY(r.has_value());
        QCOMPARE(*r, Outcome::LinkFault);
        QCOMPARE(Codes(*fast).back(), int(CmdStop));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(QStringLiteral("Satz 9")), qPrintable(m_errors[0]));
    }

    // The fake repeats record 5 of 50, so the cut cannot finish by itself and only the stop can
    // end the dialog.
    void stopButtonStopsTheMachine()
    {
        auto rig = Controller({5});
        TCutMessageDlg dlg(*rig->link);
        dlg.SetTotal(50);
        Exec(dlg, [&] { QTimer::singleShot(30, &dlg, [&] { dlg.StopBtn->click(); }); });
        QCOMPARE(dlg.Outcome(), Outcome::Stopped);
        QCOMPARE(Codes(*rig).back(), int(CmdStop));
        QVERIFY(m_errors.isEmpty());

        // A stop the controller does not acknowledge is said out loud.
        auto deaf = Controller({5});
        // Without its reply the stop is still sent but stays unconfirmed. The outcome remains
        // Stopped, and the single message is what tells the user.
        deaf->controller->replies.erase(CmdStop);
        TCutMessageDlg dlg2(*deaf->link);
        dlg2.SetTotal(50);
        Exec(dlg2, [&] { dlg2.reject(); });  // Escape acts as the stop button
        QCOMPARE(dlg2.Outcome(), Outcome::Stopped);
        QCOMPARE(Codes(*deaf).back(), int(CmdStop));
        QCOMPARE(m_errors, QStringList{Text(ruma::TextId::CutStopUnconfirmed)});
    }

    void lostControllerEndsTheDialogWithTheReason()
    {
        auto rig = Controller({5, 6, 7});
        TCutMessageDlg dlg(*rig->link);
        dlg.SetTotal(50);
        // Writes fail only after 40 ms, so the link breaks during the cut and not at its start.
        // The dialog must close by itself with one message.
        Exec(dlg, [&] { QTimer::singleShot(40, &dlg, [&] { rig->line->failWrites = true; }); });
        QCOMPARE(dlg.Outcome(), Outcome::LinkLost);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(m_errors, QStringList{Text(ruma::TextId::CutLinkLost)});

        // Silent, but the port itself is fine: lost after eight polls.
        auto silent = Controller({5});
        TCutMessageDlg dlg2(*silent->link);
        dlg2.SetTotal(50);
        Exec(dlg2, [&] { silent->controller->silent = true; });
        QCOMPARE(dlg2.Outcome(), Outcome::LinkLost);
    }

    // Uses exec() directly, because Exec would switch production mode on. Even the stop button
    // sends nothing here; it only closes the dialog.
    void withoutProductionModeNothingIsSent()
    {
        auto rig = Controller({49});
        TCutMessageDlg dlg(*rig->link);
        dlg.SetTotal(50);
        dlg.setProductionMode(false);
        QTimer::singleShot(20, &dlg, [&] {
            QVERIFY(!dlg.CutTimer->isActive());
            dlg.StopBtn->click();
        });
        dlg.exec();
        QVERIFY(rig->controller->requests.empty());
    }

    void cutOnControllerSendsThenRuns()
    {
        auto rig = Controller({0, 3, 4, 5});
        ControllerCutOptions o;
        o.showError = [this](const QString& t) { m_errors << t; };
        o.runDialog = [this](TCutMessageDlg& dlg) { Exec(dlg); };
        // Six points become six records, 0 to 5, so the scripted 5 is the last one and completes
        // the cut.
        std::optional<Outcome> r =
            CutOnController(*rig->link, {"zp 1 1", "zp 2 2", "zp 3 3", "zp 0 0", "zp 5 5", "zp 0 0"}, o);
        QVERIFY(r.has_value());
        QCOMPARE(*r, Outcome::Completed);
        QCOMPARE(rig->controller->records.size(), size_t(6));

        // Nothing to cut, or a program the controller cannot take: no dialog.
        bool ran = false;
        // This callback only notes that it was called. Both programs must be refused before a
        // dialog exists, each with a message of its own.
        o.runDialog = [&](TCutMessageDlg&) { ran = true; };
        QVERIFY(!CutOnController(*rig->link, {"vw 10"}, o).has_value());
        QVERIFY(!CutOnController(*rig->link, {"zp 1 a"}, o).has_value());
        QVERIFY(!ran);
        QCOMPARE(m_errors.size(), 2);
        QCOMPARE(m_errors[0], Text(ruma::TextId::NothingToCut));
        QVERIFY(m_errors[1].startsWith("Zeile 1:"));

        // A path beyond the working area is cut only when the user says so.
        QStringList asked;
        // The callback holds this by reference, so the same options first refuse and later accept.
        bool answer = false;
        o.areaWidth = 300;
        o.areaHeight = 200;
        o.askOutsideArea = [&](const QString& q) {
            asked << q;
            return answer;
        };
        o.runDialog = [this](TCutMessageDlg& dlg) { Exec(dlg); };
        // The fake still holds the records of the first cut, so the check compares the count
        // before and after: a refusal must send nothing.
        const size_t before = rig->controller->records.size();
        QVERIFY(!CutOnController(*rig->link, {"zp 1000 1000", "zp 0 0"}, o).has_value());
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].contains(QStringLiteral("Arbeitsbereich")));
        QCOMPARE(rig->controller->records.size(), before);
        answer = true;
        // Only the start is checked here. The fake has reached the end of its list and repeats
        // record 5, so this dialog's outcome is left out.
        QVERIFY(CutOnController(*rig->link, {"zp 1000 1000", "zp 0 0"}, o).has_value());
        QCOMPARE(asked.size(), 2);
        // 100 by 100 lies inside the area of 300 by 200, so the question must not come up and the
        // count stays at 2.
        QVERIFY(CutOnController(*rig->link, {"zp 100 100", "zp 0 0"}, o).has_value());
        QCOMPARE(asked.size(), 2);
    }

    // Closing the question without a button must count as No, so that nothing is cropped without a
    // clear Yes.
    void cropQuestion()
    {
        TCutDlg dlg;
        QCOMPARE(dlg.windowTitle(), Text(ruma::TextId::CropCaption));
        QCOMPARE(dlg.Label1->text(), Text(ruma::TextId::CropQuestion));
        QCOMPARE(dlg.SpeedButton1->text(), Text(ruma::TextId::CropYes));
        QCOMPARE(dlg.SpeedButton2->text(), Text(ruma::TextId::CropNo));
        QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        const std::pair<std::function<void()>, int> answers[] = {
            {[&] { dlg.SpeedButton1->click(); }, ruma::common::ResultYes},
            {[&] { dlg.SpeedButton2->click(); }, ruma::common::ResultNo},
            {[&] { dlg.reject(); }, ruma::common::ResultNo},
        };
        // One dialog is run three times, which also shows that an earlier answer does not stick.
        // The press is queued before exec(), which blocks until it arrives.
        for (const auto& [press, result] : answers) {
            QTimer::singleShot(0, &dlg, press);
            QCOMPARE(dlg.exec(), result);
        }
    }
};

// Supplies main with an application object, which widgets need. The class is declared in a source
// file, so the moc output has to be included below it.
QTEST_MAIN(CutDialogsTest)
#include "cutdialogs_test.moc"
