// The drawing window's cut, as an operator runs it: on the simulated port
// (the motors and outputs of the simulation are the trace), with the pause
// of an "anhalten", the speed keys and controls and the stop key; the home
// runs; the cut on the RumaCUT controller against rumacut-sim; the main
// window's cut through the same run.
#include "screenshot.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/ui/grafikwinaccess.h"
#include "drawing/ui/homerundlg.h"
#include "drawing/ui/mathline.h"
#include "drawing/ui/drawingcanvas.h"
#include "drawing/ui/skala.h"
#include "machine/settings.h"
#include "machine/ui/cutmessagedlg.h"
#include "machine/ui/rumausbform.h"
#include "mainwindow/productioncommands.h"
#include "mainwindow/rumascriptform.h"
#include "production/printsheet.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "common/fileio.h"
#include "mainwindow/usbcontroller.h"
#include "startwizard/startprofidlg.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace ruma;
using namespace ruma::drawing;
using Lines = std::vector<std::string>;

namespace {

using ruma::test::Screenshot;

// One simulated machine for all runs of a test, on a clock that does not
// wait: the motors keep their place from one run to the next.
class SharedPort final : public machine::PortIO {
public:
    explicit SharedPort(machine::SimPort& sim) : m_sim(sim) {}
    std::uint8_t Read(std::uint16_t port) override { return m_sim.Read(port); }
    void Write(std::uint16_t port, std::uint8_t value) override { m_sim.Write(port, value); }

private:
    machine::SimPort& m_sim;
};

void StepMachine(int type = 1, int interfaceType = 1)
{
    machine::TSettings& s = machine::Settings();
    s.MachineType = static_cast<machine::MachineKind>(type);
    s.InterfaceType = static_cast<machine::InterfaceKind>(interfaceType);
    s.BaseIndex = 1;
    s.LptBase = 0x378;
    s.CardBase = 0x378;
    s.LptUnknown = false;
    s.PortAccess = machine::PortAccessMode::Sim;
    s.ProductionMode = true;
    s.HomeSwitches = false;
    s.CutSpeed = 200;
    s.MaxSpeed = 350;
    s.MachineWidth = 100;
    s.MachineHeight = 70;
}

// The controller of a workstation without one, counting what is asked.
class CountingController : public drawing::NoController {
public:
    void ToggleTester() override { ++toggles; }
    int toggles = 0;
};

// A controller that is there and takes every cut.
class PresentController : public drawing::NoController {
public:
    bool ControllerPresent() override { return true; }
    bool Cut(const std::vector<std::string>& program) override { return cuts.push_back(program), true; }
    std::vector<Lines> cuts;
};

// Answers the real message dialogs that come up with one button, noting
// what they said and whether "Nein" was the button Enter presses.
struct DialogAnswers {
    explicit DialogAnswers(common::MsgButton a) : answer(a)
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* d = qobject_cast<common::TUDMsgDlg*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            texts << d->lines().join(' ');
            noIsDefault << d->button(common::BtnNo)->isDefault();
            if (shot) {
                Screenshot(*d, shot);
                shot = nullptr;
            }
            if (onDialog)
                onDialog();
            d->button(answer)->click();
        });
        timer.start(20);
    }
    common::MsgButton answer;
    QTimer timer;
    QStringList texts;
    QList<bool> noIsDefault;
    std::function<void()> onDialog;
    const char* shot = nullptr;  // the screenshot of the next dialog
};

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

class GrafikWinCutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GrafikWinAccess> access;
    TGrafikWin* win = nullptr;
    QStringList messages;
    int starts = 0;  // start dialogs shown

    drawing::DrawingRequest Request(Lines program)
    {
        drawing::DrawingRequest r;
        r.program = std::move(program);
        r.title = QStringLiteral("/home/anna/schnitt.rmp");
        r.user = QStringLiteral("anna");
        r.group = QStringLiteral("maschine");
        return r;
    }
    QRgb CutPixel(double x, double y) const
    {
        const script::PointI p = win->View().ModelToPixel({x, y});
        return win->DrawingImage().pixel(QPoint(p.X, p.Y) * win->DrawingImage().devicePixelRatio());
    }
    drawing::DrawingWindowServices Services(drawing::ControllerAccess* controller = nullptr)
    {
        drawing::DrawingWindowServices sv;
        sv.askCutStart = [this](const Lines&) { return ++starts, true; };
        sv.controller = controller;
        return sv;
    }

    // Runs on one simulated machine on a clock that does not wait.
    void OnSimClock(machine::SimPort& port)
    {
        win->Cutting().openMachine = [&port](const machine::TSettings&) {
            CutMachine m;
            m.clock = std::make_unique<machine::SimClock>();
            m.port = std::make_unique<SharedPort>(port);
            m.realtime = false;
            return m;
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        access = std::make_unique<GrafikWinAccess>();
        win = &access->Window();
        win->showMessage = [this](const QString& text, int) { messages << text; };
    }
    void cleanupTestCase()
    {
        access.reset();
        common::CloseTranslations();
    }
    void init()
    {
        StepMachine();
        messages.clear();
        starts = 0;
        access->SetServices(Services());
        win->Cutting().openMachine = drawing::OpenCutMachine;
    }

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
            // Painted up to the pause, on the silver cut screen.
            QVERIFY(Blue(CutPixel(10, 5)));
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

    void controllerCutShowsTheProgressDialog()
    {
        QTemporaryDir dir;
        const QString device = dir.path() + QStringLiteral("/rumacut");
        QProcess sim;
        // The records follow each other at the machine's speed, as the
        // progress dialog expects of a real one.
        sim.start(QStringLiteral(RUMACUT_SIM),
                  {QStringLiteral("--link"), device, QStringLiteral("--pace"), QStringLiteral("speed"),
                   QStringLiteral("--speed"), QStringLiteral("2000")});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(device).isSymLink(), 5000);
        machine::TSettings& s = machine::Settings();
        s.MachineType = machine::MachineKind::Controller;
        s.ComPort = 0;
        s.ComDevice = device.toStdString();
        {
            mainwindow::UsbController controller;
            access->SetServices(Services(&controller));
            access->EnterDrawingMode(Request({"zp 10 10", "zp 30 10", "zp 30 20", "zp 0 0"}));
            int seen = 0;
            QTimer watch;
            connect(&watch, &QTimer::timeout, this, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<machine::TCutMessageDlg*>(w); d && d->isVisible())
                        seen = std::max(seen, d->ProgressTotal());
            });
            watch.start(20);
            win->CutExecute();
            watch.stop();
            QCOMPARE(starts, 1);
            QCOMPARE(seen, 4);  // the dialog ran with the controller's four records
            QVERIFY(messages.isEmpty());
            QVERIFY(!win->Busy());
            // Home goes to the controller every time.
            QVERIFY(win->Cutting().HomeNeeded());
            // A shown program reaches the controller in absolute commands.
            seen = 0;
            access->ShowDrawing(Request({"gerade 10 0", "gerade 0 10", "gerade -10 0"}));
            watch.start(20);
            win->Starten1->trigger();
            watch.stop();
            QCOMPARE(seen, 3);
        }
        access->SetServices(Services());
        s.ComDevice.clear();
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }

    // A main window on a folder of its own, answering its questions with OK.
    std::unique_ptr<mainwindow::TRumaScriptForm> MainWindow(const QString& folder, drawing::ControllerAccess& c)
    {
        if (!QFile::exists(folder + QStringLiteral("ruma-de.trt")))
            QFile::copy(QStringLiteral(RUMA_DATA_DIR "/ruma-de.trt"), folder + QStringLiteral("ruma-de.trt"));
        auto form = std::make_unique<mainwindow::TRumaScriptForm>(mainwindow::MainWindowOptions{folder, QString()},
                                                                  access.get(), &c);
        form->showMessage = [this](const QString& text, std::uint8_t, std::uint16_t) {
            messages << text;
            return int(common::ResultOk);
        };
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        form->askCutStart = [this](const Lines&) { return ++starts, true; };
        if (!form->StartUp())
            return nullptr;
        StepMachine();  // the settings file of the empty folder knows no machine
        messages.clear();
        return form;
    }

    void fileStatusAndPrintCommandsGoToTheMainWindow()
    {
        QTemporaryDir dir;
        CountingController controller;
        auto form = MainWindow(dir.path() + '/', controller);
        QVERIFY(form);
        const QString file = dir.filePath(QStringLiteral("platte.rmp"));
        form->chooseFile = [&](auto...) { return file; };
        std::vector<production::PrintDocument> printed;
        // What the drawing window asks for stands over it.
        QList<QWidget*> owners;
        form->showPrintDialog = [&](const production::PrintDocument& doc) {
            printed.push_back(doc);
            owners << form->DialogOwner();
        };
        form->SetEditorLines({"zp 200 0", "zp 200 50", "zp 100 50", "zp 100 100", "zp 0 100", "zp 0 0"});
        QVERIFY(form->SaveAs());
        form->DrawingMode();
        QVERIFY(win->isVisible());

        win->Drucken1->trigger();
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed[0].mode, production::PrintMode::Drawing);
        QCOMPARE(printed[0].lines, win->Model().Lines());
        QCOMPARE(printed[0].scale, 2.0);  // wider than 150 mm
        QCOMPARE(printed[0].material, common::Text(ruma::TextId::MaterialUnknown));
        QCOMPARE(printed[0].fileName, file);
        QCOMPARE(owners, QList<QWidget*>{win});
        // Shown and not left for the main window, it is the window in view.
        QCOMPARE(form->DialogOwner(), static_cast<QWidget*>(win));

        // The tester window comes and goes by the status bar, only with
        // machine operation.
        QTest::mouseClick(win->statusBar(), Qt::LeftButton);
        QCOMPARE(controller.toggles, 1);
        machine::Settings().ProductionMode = false;
        QTest::mouseClick(win->statusBar(), Qt::LeftButton);
        QCOMPARE(controller.toggles, 1);

        // New asks the main window, which asks the user to save when the
        // editor changed: cancel keeps both programs, no empties both.
        int asked = 0;
        int answer = common::ResultCancel;
        form->showMessage = [&](const QString&, std::uint8_t kind, std::uint16_t) {
            asked += kind == common::MsgQuestion;
            owners << form->DialogOwner();
            return answer;
        };
        const Lines drawn = win->Model().Lines();
        form->ProgEdit->document()->setModified(true);
        win->Neu1->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(owners.last(), static_cast<QWidget*>(win));
        QCOMPARE(win->Model().Lines(), drawn);
        answer = common::ResultNo;
        win->Neu1->trigger();
        QVERIFY(form->EditorLines().empty());
        QVERIFY(win->Model().Lines().empty());

        // Open: the editor takes the file, the drawing shows it with the
        // mark tool, and its history starts over.
        win->Oeffnen->trigger();
        QCOMPARE(form->EditorLines().size(), size_t(6));  // the file's header is read, not shown
        QCOMPARE(win->Model().Lines(), form->EditorLines());
        QCOMPARE(win->Tools().CurrentTool(), int(ToolMark));
        QVERIFY(!win->Model().UndoEnabled());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        access->SetServices(Services());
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

    // On the production workstation the controller's cut asks before the
    // wizard's seven steps, not after them, and only once.
    void aControllerCutBeyondTheWorkingAreaIsAskedBeforeTheWizard()
    {
        QTemporaryDir dir;
        PresentController controller;
        auto form = MainWindow(dir.path() + '/', controller);
        QVERIFY(form);
        machine::Settings().MachineType = machine::MachineKind::Controller;
        form->SetEditorLines({"zp 0 50", "zp 410 50", "zp 0 0"});
        DialogAnswers answers(common::BtnNo);
        form->StartCut();
        QCOMPARE(answers.texts.size(), 1);
        QCOMPARE(answers.noIsDefault, QList<bool>{true});
        QVERIFY2(answers.texts[0].contains(QStringLiteral("X 0,0 bis 410,0")), qPrintable(answers.texts[0]));
        QCOMPARE(starts, 0);
        QVERIFY(controller.cuts.empty());

        answers.answer = common::BtnYes;
        form->StartCut();
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(starts, 1);
        QCOMPARE(controller.cuts.size(), size_t(1));
        StepMachine();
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
        QTimer::singleShot(200, win, [] {
            if (THomeRunDlg* d = HomeWindow())
                d->StopBtn->click();
        });
        QElapsedTimer t;
        t.start();
        win->CutHomeExecute(false);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(messages.isEmpty());  // the operator's stop is what he wanted
        QVERIFY(!win->Cutting().AtHome());
        QVERIFY(win->Cutting().Sim()->MotorSteps(0) > 0);
    }

    // The simulated step-driven machine has no controller to look for: the
    // first cut neither searches for one nor opens the tester window.
    void aStepCutLooksForNoController()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        QFile::copy(QStringLiteral(RUMA_DATA_DIR "/ruma-de.trt"), folder + QStringLiteral("ruma-de.trt"));
        mainwindow::UsbController usb;
        mainwindow::TRumaScriptForm form(mainwindow::MainWindowOptions{folder, QString()}, access.get(), &usb);
        form.showMessage = [this](const QString& text, std::uint8_t, std::uint16_t) {
            messages << text;
            return int(common::ResultOk);
        };
        form.askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        QVERIFY(form.StartUp());
        StepMachine();
        messages.clear();
        machine::SimClock clock;
        machine::SimPort port(machine::Settings(), &clock);
        OnSimClock(port);
        form.SetEditorLines({"zp 10 0"});
        int dialogs = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m)
                return;
            ++dialogs;
            if (auto* d = qobject_cast<startwizard::TStartProfiDlg*>(m))
                d->SpeedButton1->click();
            else
                m->close();
        });
        answer.start(20);
        form.StartCut();
        answer.stop();
        QCOMPARE(dialogs, 1);  // the start dialog, nothing else
        QCOMPARE(port.MotorPosition(0), 200);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<machine::TRumaUSBForm*>(w), "no tester window");
    }

    void mainWindowCutsThroughTheSameRun()
    {
        QTemporaryDir dir;
        drawing::NoController none;
        auto owned = MainWindow(dir.path() + '/', none);
        QVERIFY(owned);
        mainwindow::TRumaScriptForm& form = *owned;
        StepMachine(8, 6);  // PROVIS counts its way home
        machine::TSettings& s = machine::Settings();
        machine::SimClock clock;
        machine::SimPort port(s, &clock);
        win->Cutting().openMachine = [&](const machine::TSettings&) {
            CutMachine m;
            m.clock = std::make_unique<machine::SimClock>();
            m.port = std::make_unique<SharedPort>(port);
            m.realtime = false;
            return m;
        };
        form.SetEditorLines({"gerade 10 0", "gerade 0 10", "gerade -10 0"});
        form.StartCut();
        QCOMPARE(starts, 1);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QCOMPARE(port.MotorPosition(0), 0);
        QCOMPARE(port.MotorPosition(1), 200);
        QCOMPARE(port.Output(), std::uint8_t(0));
        QVERIFY(win->isVisible());
        // The main window's home command runs the drawing window's home run.
        form.GoHome();
        QCOMPARE(port.MotorPosition(1), 0);
        QVERIFY(win->Cutting().AtHome());
        access->SetServices(Services());
    }

    void aCutStartedInTheDrawingWindowMarksTheJob()
    {
        QTemporaryDir dir, ksr;
        drawing::NoController none;
        auto owned = MainWindow(dir.path() + '/', none);
        QVERIFY(owned);
        mainwindow::TRumaScriptForm& form = *owned;
        machine::TSettings& s = machine::Settings();
        s.KsrPath = ksr.path().toStdString();
        s.Language = "de";
        // The production workstation, with a job the server stored.
        form.Production().jobPort = 0;
        form.Production().jobBindAddress = "127.0.0.1";
        form.askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("maschine");
            return true;
        };
        QVERIFY(form.AskUser(false));
        const auto stored = production::StoreJobs(
            s.KsrPath + "/maschine", "produktionsliste.lst",
            {{"meier", "Konstruktion", "meier-Platte.rmp", "gerade 10 0\r\ngerade 0 10\r\ngerade -10 0\r\n"}},
            {"16.12.2026", "13:00:00"});
        QCOMPARE(stored.at(0).refusal, production::JobRefusal::None);
        QTimer::singleShot(0, &form, [&form] {
            auto* dlg = form.findChild<production::TProduktlistenForm*>();
            QVERIFY(dlg);
            dlg->loadGroup(QStringLiteral("Konstruktion"));
            dlg->SpeedButton1->click();
        });
        form.Production().OpenProductionList();
        QCOMPARE(form.Production().jobNr(), 1L);

        StepMachine(8, 6);
        machine::SimClock clock;
        machine::SimPort port(s, &clock);
        win->Cutting().openMachine = [&](const machine::TSettings&) {
            CutMachine m;
            m.clock = std::make_unique<machine::SimClock>();
            m.port = std::make_unique<SharedPort>(port);
            m.realtime = false;
            return m;
        };
        form.ShowDrawing(false);
        QVERIFY(win->isVisible());
        win->CutExecute();
        QCOMPARE(starts, 1);
        QCOMPARE(port.Output(), std::uint8_t(0));

        const auto list =
            production::ListLines(common::ReadWholeFile(form.Production().listFile().toStdString(), 1 << 20).bytes);
        QVERIFY2(list.at(1).find(";produziert;1;") != std::string::npos, list.at(1).c_str());
        QVERIFY(form.EditorLines().at(0).find("  * fertig: ") != std::string::npos);
        const std::string job = common::ReadWholeFile(stored[0].file, 1 << 20).bytes;
        QVERIFY2(job.starts_with("gerade 10 0  * fertig: "), job.c_str());
        form.Production().StopJobServer();
        s.KsrPath.clear();
        access->SetServices(Services());
    }
};

QTEST_MAIN(GrafikWinCutTest)
#include "grafikwincut_test.moc"
