// The drawing window of the tests of grafikwincut_test, with what it says
// and how often it asks to start, and the simulated machines they cut on.
#pragma once
#include "qtestclasses.h"
#include "screenshot.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "drawing/ui/grafikwinaccess.h"
#include "machine/settings.h"
#include "mainwindow/rumascriptform.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The test classes of the program, in the order they run.
ruma::test::QtTestClass StepCutTests();
ruma::test::QtTestClass MainWindowCutTests();

namespace ruma::drawing::cuttest {

using Lines = std::vector<std::string>;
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

inline void StepMachine(int type = 1, int interfaceType = 1)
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

class GrafikWinCutFixture : public QObject {
    Q_OBJECT

protected:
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
};

}  // namespace ruma::drawing::cuttest
