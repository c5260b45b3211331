// The main window of the tests of rumascriptform_test, on a stand-in drawing
// window, with the program's answers to its questions noted.
#pragma once
#include "copyfolder.h"
#include "qtestclasses.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "mainwindow/rumascriptform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The test classes of the program, in the order they run.
ruma::test::QtTestClass EditorTests();
ruma::test::QtTestClass FileTests();
ruma::test::QtTestClass TransformTests();
ruma::test::QtTestClass ProductionTests();
ruma::test::QtTestClass ImportTests();

namespace ruma::test {

class RumaScriptFormFixture : public QObject {
    Q_OBJECT

protected:
    using TRumaScriptForm = mainwindow::TRumaScriptForm;

    // One home for all the classes: the translations stay open on its store,
    // and Qt reads only once where the user's settings go.
    static QTemporaryDir& Home()
    {
        static QTemporaryDir home;
        return home;
    }
    static bool& HomeReady()
    {
        static bool ready = false;
        return ready;
    }

    QTemporaryDir& dir = Home();
    QString folder;
    std::unique_ptr<drawing::StandInDrawingWindow> drawing;
    std::unique_ptr<drawing::NoController> controller;
    std::unique_ptr<TRumaScriptForm> form;
    QStringList messages;  // what the program said, in order
    QList<int> answers;    // the user's answers to its questions, in order
    QString nextFile;      // what the file dialog returns

    // Key presses with their text, as a keyboard of any layout sends them.
    void typeProgram(const QString& text)
    {
        form->ProgEdit->clear();
        form->ProgEdit->setFocus();
        for (QChar ch : text) {
            if (ch == '\n') {
                QTest::keyClick(form->ProgEdit, Qt::Key_Return);
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form->ProgEdit, &press);
            QApplication::sendEvent(form->ProgEdit, &release);
        }
    }

    // A main window of its own for each test, started up and logged in.
    void MakeForm()
    {
        QSettings().remove(QStringLiteral("recentFiles"));
        messages.clear();
        answers.clear();
        drawing = std::make_unique<drawing::StandInDrawingWindow>();
        controller = std::make_unique<drawing::NoController>();
        form = std::make_unique<TRumaScriptForm>(mainwindow::MainWindowOptions{folder, QString()}, drawing.get(),
                                                 controller.get());
        form->showMessage = [this](const QString& text, std::uint8_t, std::uint16_t) {
            messages << text;
            return answers.isEmpty() ? int(common::ResultOk) : answers.takeFirst();
        };
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        form->chooseFile = [this](TRumaScriptForm::FileDialog, const QString&, const QString&, const QString&) {
            return nextFile;
        };
        form->show();
        QVERIFY(form->StartUp());
        QVERIFY(messages.isEmpty());
    }

private slots:
    void initTestCase()
    {
        folder = dir.filePath(QStringLiteral("home")) + '/';
        if (HomeReady())
            return;
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
        // The user's own settings (recent files) go to the test's folder.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("RumaCAD-test"));
        QVERIFY(common::OpenTranslations(folder + QStringLiteral("rumacad-fl.abs")));
        HomeReady() = true;
    }

    void init() { MakeForm(); }

    void cleanup() { form.reset(); }
};

}  // namespace ruma::test
