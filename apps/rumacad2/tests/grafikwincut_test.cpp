// The drawing window's cut on the simulated port, as an operator runs it
// (the motors and outputs of the simulation are the trace): with the pause
// of an "anhalten", the speed keys and controls and the stop key; the
// question for a path beyond the working area; the home runs.
#include "grafikwincutfixture.h"
#include "drawing/ui/cutfollowpanel.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/homerundlg.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/skala.h"

#include <QProgressBar>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

using namespace ruma;
using namespace ruma::drawing;
using namespace ruma::drawing::cuttest;

namespace {

using ruma::test::Screenshot;

// The visible window of a running home run, if any.
THomeRunDlg* HomeWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<THomeRunDlg*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

bool Blue(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 255; }

}  // namespace

class GrafikWinStepCutTest : public GrafikWinCutFixture {
    Q_OBJECT

private slots:
    void machineCommandsOnlyWithMachineOperation()
    {
        machine::Settings().ProductionMode = false;
        access->EnterDrawingMode(Request({"zp 10 10"}));
        QVERIFY(!win->CutterBtn->isEnabled());
        QVERIFY(!win->HomeBtn->isEnabled());
        QVERIFY(!win->Maschine1->isEnabled());
        win->CutExecute();
        QCOMPARE(starts, 0);

        machine::Settings().ProductionMode = true;
        access->EnterDrawingMode(Request({}));
        QVERIFY(win->CutterBtn->isEnabled());
        QVERIFY(win->Starten1->isEnabled());
        win->Starten1->trigger();
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::NothingToCut)});
        QCOMPARE(starts, 0);
    }

    void cutPaintsAsItGoesTakesKeysAndEndsWithTheOutputsOff()
    {
        // The real clock on the simulated port: the run takes its time, as
        // on the machine, while the window answers.
        // A shown program keeps its "anhalten", which has no absolute form.
        access->ShowDrawing(Request({"zp 5 5", "zp 15 5", "anhalten", "zp 15 60", "zp 5 5"}));
        const auto defaultPause = win->showPause;
        bool paused = false;
        win->showPause = [&](const QString& text) {
            paused = true;
            QVERIFY(win->Busy());
            QVERIFY(win->TempoAnz->isVisible());
            QVERIFY(!win->menuBar()->isEnabled());  // nothing edits or zooms meanwhile
            // Painted up to the pause, on the silver cut screen: what is
            // cut in the cut colour, the element after the pause in blue.
            QCOMPARE(CutPixel(10, 5), qRgb(220, 0, 0));
            QCOMPARE(CutPixel(15, 15), qRgb(255, 255, 255));  // the workpiece, not cut yet
            QCOMPARE(CutPixel(80, 60), qRgb(192, 192, 192));  // beyond the workpiece
            Screenshot(*win, "grafikwin-schneiden.png");
            QCOMPARE(text, common::Text(ruma::TextId::PauseMachineWaits) + QStringLiteral("\r\n\r\n") +
                               common::Text(ruma::TextId::PauseContinue));
            // The arrows beside the speed display, then a speed key.
            QTest::mouseClick(win->UpDown1Up, Qt::LeftButton);
            QCOMPARE(win->TempoAnz->text(), QStringLiteral("020,5"));
            // While the wire goes on: the speed key raises; a right click on
            // the speed label lowers the speed and does not stop; then a
            // letter key stops.
            QTimer::singleShot(150, win, [this] {
                QApplication::postEvent(win, new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier));
            });
            QTimer::singleShot(300, win, [this] { QTest::mouseClick(win->Label4, Qt::RightButton); });
            QTimer::singleShot(450, win, [this] {
                QApplication::postEvent(win->PaintBox1, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier));
            });
            // The real question, answered with its OK button.
            QTimer::singleShot(50, win, [] {
                auto* d = qobject_cast<common::TUDMsgDlg*>(QApplication::activeModalWidget());
                QVERIFY(d);
                Screenshot(*d, "grafikwin-anhalten.png");
                d->button(common::BtnOk)->click();
            });
            defaultPause(text);
        };
        win->Starten1->trigger();
        win->showPause = defaultPause;

        QVERIFY(paused);
        QCOMPARE(starts, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));  // a stop by the operator says nothing
        machine::SimPort* sim = win->Cutting().Sim();
        QVERIFY(sim);
        QCOMPARE(sim->Output(), std::uint8_t(0));
        QVERIFY(sim->OutputsTaken() > 0);
        QCOMPARE(sim->MotorPosition(0), 300);                        // 15 mm
        QVERIFY(sim->MotorPosition(1) > 100);                        // on its way up from 5 mm ...
        QVERIFY(sim->MotorPosition(1) < 1200);                       // ... stopped short of 60 mm
        QCOMPARE(machine::Settings().CutSpeed, std::uint16_t(205));  // +5, key +5, label -5
        QVERIFY(!win->Busy());
        QVERIFY(!win->TempoAnz->isVisible());
        QVERIFY(win->menuBar()->isEnabled());
        QVERIFY(!win->Cutting().AtHome());
    }

    void homeRunsOnceAndCountsFromTheCuts()
    {
        // PROVIS finds home by counting the steps the cuts made.
        StepMachine(8, 6);
        machine::TSettings sim = machine::Settings();
        machine::SimClock clock;
        machine::SimPort port(sim, &clock);
        int opened = 0;
        win->Cutting().openMachine = [&](const machine::TSettings&) {
            CutMachine m;
            m.clock = std::make_unique<machine::SimClock>();
            m.port = std::make_unique<SharedPort>(port);
            m.realtime = false;
            ++opened;
            return m;
        };
        access->MachineAtHome();  // a machine that starts at home
        access->EnterDrawingMode(Request({"zp 10 5"}));
        win->CutExecute();
        access->EnterDrawingMode(Request({"zp 5 5"}));
        win->CutExecute();
        QCOMPARE(port.MotorPosition(0), 300);
        QCOMPARE(port.MotorPosition(1), 200);

        QTest::mouseClick(win->HomeBtn, Qt::LeftButton);
        // A single click waits for the time of a double click.
        QTRY_COMPARE(opened, 3);
        QTRY_VERIFY(win->Cutting().AtHome());
        QCOMPARE(port.MotorPosition(0), 0);
        QCOMPARE(port.MotorPosition(1), 0);
        QCOMPARE(port.Output(), std::uint8_t(0));
        // Once at home, neither a click nor a double click moves anything.
        QTest::mouseClick(win->HomeBtn, Qt::LeftButton);
        QTest::mouseDClick(win->HomeBtn, Qt::LeftButton);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QCOMPARE(opened, 3);

        // A double click is one home run at MaxSpeed, quicker than the
        // single click's at the cutting speed from the same place.
        machine::SimClock* homeClock = nullptr;
        win->Cutting().openMachine = [&](const machine::TSettings&) {
            CutMachine m;
            auto c = std::make_unique<machine::SimClock>();
            homeClock = c.get();
            m.clock = std::move(c);
            m.port = std::make_unique<SharedPort>(port);
            m.realtime = false;
            ++opened;
            return m;
        };
        struct Home {
            machine::Nanos time;
            int runs;
        };
        auto homeFromTheCut = [&](bool quick) {
            win->CutExecute();
            const int before = opened;
            if (quick)
                QTest::mouseDClick(win->HomeBtn, Qt::LeftButton);
            else
                QTest::mouseClick(win->HomeBtn, Qt::LeftButton);
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            return Home{homeClock->Now(), opened - before};
        };
        const Home slow = homeFromTheCut(false);
        QCOMPARE(slow.runs, 1);
        QVERIFY(win->Cutting().AtHome());
        const Home quick = homeFromTheCut(true);
        QCOMPARE(quick.runs, 1);
        QVERIFY(win->Cutting().AtHome());
        QCOMPARE(port.MotorPosition(0), 0);
        QVERIFY(quick.time < slow.time * 0.7);
        QCOMPARE(machine::Settings().CutSpeed, std::uint16_t(200));
        QVERIFY(messages.isEmpty());
    }

    void portThatCannotBeOpenedIsSaid()
    {
        machine::Settings().PortAccess = machine::PortAccessMode::Ppdev;
        machine::Settings().LptBase = 0x1234;  // no parallel port there
        access->EnterDrawingMode(Request({"zp 10 5"}));
        win->CutExecute();
        QCOMPARE(messages.size(), 1);
        QVERIFY(!win->Busy());
        QVERIFY(!win->TempoAnz->isVisible());
    }

    // A path that leaves the working area is asked about before any start
    // dialog, with "Nein" as the button Enter presses; no cuts nothing.
    void aStepCutBeyondTheWorkingAreaIsAskedFirst()
    {
        // The machine of these tests is 100 x 70 mm; the part is 110 mm wide.
        DialogAnswers no(common::BtnNo);
        no.shot = "arbeitsbereich-frage.png";
        access->EnterDrawingMode(Request({"zp 110 0", "zp 110 10", "zp 0 0"}));
        win->CutExecute();
        QCOMPARE(no.texts.size(), 1);
        QCOMPARE(no.noIsDefault, QList<bool>{true});
        QVERIFY2(no.texts[0].contains(QStringLiteral("bis 110,0")), qPrintable(no.texts[0]));
        QVERIFY(no.texts[0].contains(common::Text(ruma::TextId::StartAnyway)));
        QCOMPARE(starts, 0);
        QVERIFY(!win->Busy());

        // Yes goes on to the start dialog; a path inside asks nothing.
        int asked = -1;
        drawing::DrawingWindowServices sv = Services();
        sv.askCutStart = [&](const Lines&) { return ++starts, false; };
        access->SetServices(sv);
        no.answer = common::BtnYes;
        no.onDialog = [&] { asked = starts; };
        win->CutExecute();
        QCOMPARE(no.texts.size(), 2);
        QCOMPARE(asked, 0);
        QCOMPARE(starts, 1);
        access->EnterDrawingMode(Request({"zp 90 60", "zp 0 0"}));
        win->CutExecute();
        QCOMPARE(no.texts.size(), 2);
        QCOMPARE(starts, 2);
        no.answer = common::BtnNo;
        no.onDialog = nullptr;

        // The main window's cut asks the same before its start dialog.
        QTemporaryDir dir;
        drawing::NoController none;
        auto form = MainWindow(dir.path() + '/', none);
        QVERIFY(form);
        form->SetEditorLines({"zp 0 50", "zp 410 50", "zp 0 0"});
        no.texts.clear();
        form->StartCut();
        QCOMPARE(no.texts.size(), 1);
        QVERIFY2(no.texts[0].contains(QStringLiteral("410,0")), qPrintable(no.texts[0]));
        QCOMPARE(no.noIsDefault.last(), true);
        QCOMPARE(starts, 2);
        access->SetServices(Services());
    }

    // Shift, Ctrl, Alt and AltGr alone are half of a key: the cut goes on,
    // and Shift with "+" (as many keyboards type it) speeds up.
    void modifierKeysAloneDoNotStopTheCut()
    {
        access->ShowDrawing(Request({"zp 5 5", "anhalten", "zp 15 5", "zp 15 10"}));
        const auto defaultPause = win->showPause;
        win->showPause = [&](const QString&) {
            for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta})
                QApplication::postEvent(win->PaintBox1, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            QApplication::postEvent(win->PaintBox1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier));
        };
        win->Starten1->trigger();
        win->showPause = defaultPause;
        machine::SimPort* sim = win->Cutting().Sim();
        QVERIFY(sim);
        QCOMPARE(sim->MotorPosition(0), 300);  // the whole path: 15 mm ...
        QCOMPARE(sim->MotorPosition(1), 200);  // ... and 10 mm
        QCOMPARE(machine::Settings().CutSpeed, std::uint16_t(205));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    }

    // The simulated machine goes home: by counting when the settings have
    // no home switches, by its switches at the origin when they have; the
    // run shows a window with a stop button.
    void homeRunOnTheSimulatedMachineEnds()
    {
        for (const bool switches : {false, true}) {
            StepMachine();
            machine::Settings().HomeSwitches = switches;
            access->MachineAtHome();
            access->EnterDrawingMode(Request({"zp 5 5", "zp 10 5"}));
            win->CutExecute();
            QVERIFY(win->Cutting().Sim());
            QCOMPARE(win->Cutting().Sim()->MotorPosition(0), 200);
            bool shown = false;
            QTimer look;
            connect(&look, &QTimer::timeout, this, [&] {
                if (THomeRunDlg* d = HomeWindow(); d && !shown) {
                    shown = true;
                    QCOMPARE(d->StopBtn->text(), common::Text(ruma::TextId::StopButton));
                    QCOMPARE(d->InfoLbl->text(), common::Text(ruma::TextId::HomeRunning));
                    Screenshot(*d, "grafikwin-nullpunktfahrt.png");
                }
            });
            look.start(5);
            win->CutHomeExecute(false);
            look.stop();
            QVERIFY(shown);
            QVERIFY(!HomeWindow());
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
            QVERIFY(win->Cutting().AtHome());
            QCOMPARE(win->Cutting().Sim()->MotorPosition(0), 0);
            QCOMPARE(win->Cutting().Sim()->MotorPosition(1), 0);
            QCOMPARE(win->Cutting().Sim()->Output(), std::uint8_t(0));
        }
    }

    // Switches that never close end the home run with an error after its
    // time limit; the window's stop button ends it at once. Neither leaves
    // the machine taken as at home.
    void homeRunThatFindsNoSwitchEndsWithAnErrorOrByItsStopButton()
    {
        StepMachine(3, 1);  // its switches act only on steps the probe does not make
        machine::Settings().HomeSwitches = true;
        machine::SimClock clock;
        machine::SimPort port(machine::Settings(), &clock);
        OnSimClock(port);
        win->CutHomeExecute(false);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(common::Text(ruma::TextId::HomeTimedOut).left(30)), qPrintable(messages[0]));
        // 1.5 times 2000 steps on the diagonal at 20 mm/s: 10.6 s.
        QVERIFY2(messages[0].contains(QStringLiteral("In 11 s")), qPrintable(messages[0]));
        QVERIFY(!win->Cutting().AtHome());
        QCOMPARE(port.Output(), std::uint8_t(0));
        QVERIFY(!win->Busy());

        messages.clear();
        win->Cutting().openMachine = drawing::OpenCutMachine;  // the real clock
        QString shown;
        QTimer::singleShot(200, win, [&shown] {
            if (THomeRunDlg* d = HomeWindow()) {
                shown = d->RestLbl->text();
                d->StopBtn->click();
            }
        });
        QElapsedTimer t;
        t.start();
        win->CutHomeExecute(false);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(messages.isEmpty());  // the operator's stop is what he wanted
        QVERIFY(!win->Cutting().AtHome());
        QVERIFY(win->Cutting().Sim()->MotorSteps(0) > 0);
        // The way home the cuts left is gone (the probe above ran it off):
        // the window says that the machine looks for its switches.
        QCOMPARE(shown, common::Text(ruma::TextId::HomeSeekingSwitch));
    }

    void cutScreenFollowsTheWirePausesStopsAndGoesOnFromTheStop()
    {
        // The real clock on the simulated port, at the quickest the steps
        // go (2 ms): 25 mm/s.
        machine::Settings().CutSpeed = 340;
        access->MachineAtHome();  // the motors of the simulation at their origin
        int completed = 0;
        drawing::DrawingWindowServices sv = Services();
        sv.cutCompleted = [&completed] { ++completed; };
        access->SetServices(sv);
        access->EnterDrawingMode(Request({"zp 8 0", "zp 8 12", "zp 0 12"}));
        const QRgb silver = qRgb(192, 192, 192);
        auto wirePixel = [this](int dx, int dy) {
            const script::PointI w = win->View().ModelToPixel(win->Cutting().Follow().Wire());
            return win->PaintBox1->grab().toImage().pixel(QPoint(w.X + dx, w.Y + dy) *
                                                          win->PaintBox1->devicePixelRatio());
        };

        bool seen = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, win, [&] {
            const machine::CutFollow& f = win->Cutting().Follow();
            if (seen || f.Element() < 1 || f.DoneMm() < 12)
                return;
            seen = true;
            watch.stop();
            // Whatever fails below, the held cut ends.
            auto stop = qScopeGuard([this] { QTest::mouseClick(win->CutPanel->StopBtn, Qt::LeftButton); });
            // On the rise: the panel, the bar, the time to go, the marker.
            QVERIFY(win->CutPanel->isVisible());
            QVERIFY(win->CutPanel->StopBtn->isVisible());
            QVERIFY(win->CutPanel->PauseBtn->isVisible());
            QTest::mouseClick(win->CutPanel->PauseBtn, Qt::LeftButton);
            QTRY_VERIFY(win->Cutting().Holding());
            QTest::qWait(250);  // a refresh of the screen
            machine::SimPort* sim = win->Cutting().Sim();
            QVERIFY(sim);
            const int x = sim->MotorPosition(0), y = sim->MotorPosition(1);
            QCOMPARE(x, 160);
            QVERIFY(y > 0 && y < 220);
            QVERIFY(sim->Output() != 0);  // held as the pause of "anhalten" holds
            QTest::qWait(200);
            QCOMPARE(sim->MotorPosition(1), y);  // the wire stays where it is
            const machine::CutFollow& held = win->Cutting().Follow();
            QCOMPARE(held.Element(), 1);
            QCOMPARE(held.Wire().Y, y * machine::Settings().StepY);
            const int bar = win->CutPanel->FortschrittBar->value();
            QCOMPARE(bar, static_cast<int>(held.Percent() * 10));
            QVERIFY(bar > 400 && bar < 750);  // 8 + 4..11 of 28 mm
            QCOMPARE(win->CutPanel->RestzeitLbl->text(),
                     common::Text(ruma::TextId::CutScreenRemaining)
                         .arg(QString::fromStdString(machine::ClockText(held.RemainingSeconds()))));
            QVERIFY(held.RemainingSeconds() > 0.3 && held.RemainingSeconds() < 1.2);
            QCOMPARE(win->CutPanel->PauseBtn->text(), common::Text(ruma::TextId::CutScreenContinue));
            QCOMPARE(win->XAnz->text(), QStringLiteral("008,0"));
            QVERIFY(wirePixel(3, -3) != silver);        // the marker over the cut screen
            QVERIFY(Blue(CutPixel(8, 11.5)));           // the rest of the element, still to cut
            QCOMPARE(CutPixel(4, 0), qRgb(220, 0, 0));  // the first line, cut
            Screenshot(*win, "grafikwin-schnitt-verfolgen.png");
            // The stop ends the held cut (the guard's click).
        });
        watch.start(20);
        win->Starten1->trigger();
        QVERIFY(seen);
        QCOMPARE(completed, 0);  // no marking of a stopped cut
        machine::SimPort* sim = win->Cutting().Sim();
        QCOMPARE(sim->Output(), std::uint8_t(0));
        const machine::CutFollow& f = win->Cutting().Follow();
        QCOMPARE(f.Ended(), machine::CutFollow::State::Stopped);
        // The end, over the drawing: stopped, and where.
        QVERIFY(win->CutEndShown());
        QVERIFY(win->CutPanel->isVisible());
        QCOMPARE(win->CutPanel->EndeLbl->text(), TCutFollowPanel::EndText(f));
        QVERIFY2(win->CutPanel->EndeLbl->text().startsWith(QStringLiteral("Schnitt gestoppt in Zeile 2 bei X 8,0 mm")),
                 qPrintable(win->CutPanel->EndeLbl->text()));
        QVERIFY(win->CutPanel->FortsetzenBtn->isVisible());
        QVERIFY(win->FortsetzenAbStopp1->isEnabled());
        QCOMPARE(wirePixel(3, -3), qRgb(255, 140, 0));
        Screenshot(*win, "grafikwin-schnitt-gestoppt.png");

        // Going on from the stop: back to the start of the rise, then the rest.
        QTest::mouseClick(win->CutPanel->FortsetzenBtn, Qt::LeftButton);
        QCOMPARE(completed, 1);  // marked once the cut reached the end
        QCOMPARE(win->Cutting().Sim()->MotorPosition(0), 0);
        QCOMPARE(win->Cutting().Sim()->MotorPosition(1), 240);  // the program's end, 12 mm up
        QCOMPARE(win->Cutting().Sim()->Output(), std::uint8_t(0));
        QCOMPARE(win->CutPanel->EndeLbl->text(), common::Text(ruma::TextId::CutCompleted));
        QVERIFY(!win->CutPanel->FortsetzenBtn->isVisible());
        QVERIFY(!win->FortsetzenAbStopp1->isEnabled());
        QCOMPARE(win->Cutting().Follow().Percent(), 100.0);
        QTest::mouseClick(win->CutPanel->SchliessenBtn, Qt::LeftButton);
        QVERIFY(!win->CutEndShown());

        // A home run tells the way still to go.
        access->EnterDrawingMode(Request({"zp 10 5"}));
        win->Starten1->trigger();
        QString shown;
        QTimer::singleShot(150, win, [&shown] {
            if (THomeRunDlg* d = HomeWindow())
                shown = d->RestLbl->text();
        });
        win->CutHomeExecute(false);
        QVERIFY2(shown.startsWith(QStringLiteral("Restweg: ")), qPrintable(shown));
        const double left = shown.mid(9).section(' ', 0, 0).replace(',', '.').toDouble();
        QVERIFY2(left > 0 && left < std::hypot(10.0, 17.0), qPrintable(shown));  // from 10, 17 mm
        QVERIFY(win->Cutting().AtHome());
    }
};

ruma::test::QtTestClass StepCutTests() { return ruma::test::QtTestClassOf<GrafikWinStepCutTest>(); }

int main(int argc, char** argv)
{
    return ruma::test::RunQtTestClasses(argc, argv, {StepCutTests(), MainWindowCutTests()});
}

#include "grafikwincut_test.moc"
