// The main window driven as a user would: typing, checking, converting,
// replacing, saving and opening, choosing a sample.
#include "screenshot.h"
#include "copyfolder.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "mainwindow/productioncommands.h"
#include "common/fileio.h"
#include "production/jobclient.h"
#include "production/netzcutterdlg.h"
#include "production/productionlist.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>
#include "mainwindow/rumascriptform.h"
#include "mainwindow/sampledlg.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTextBlock>
#include <QtTest>
#include <cmath>

using namespace ruma;
using mainwindow::TRumaScriptForm;

namespace {

using ruma::test::CopyFolder;

// A RumaCUT controller that answers as the test says.
struct FakeController : drawing::ControllerAccess {
    bool busy = false, present = true;
    std::vector<std::vector<std::string>> cuts;
    int homes = 0, toggles = 0, prepared = 0;
    bool MachineBusy() override { return busy; }
    bool ControllerPresent() override { return present; }
    void ToggleTester() override { ++toggles; }
    void PrepareTester() override { ++prepared; }
    bool Home() override { return ++homes, present; }
    bool Cut(const std::vector<std::string>& program) override { return cuts.push_back(program), true; }
};

using ruma::test::Screenshot;

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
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

private slots:
    void initTestCase()
    {
        folder = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
        // The user's own settings (recent files) go to the test's folder.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("RumaCAD-test"));
        QVERIFY(common::OpenTranslations(folder + QStringLiteral("rumacad-fl.abs")));
    }

    void init()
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

    void cleanup() { form.reset(); }

    void startUpFillsTheWindowWithTexts()
    {
        QCOMPARE(form->windowTitle(),
                 QStringLiteral("namenlos.rmp[*] \u2013 ") + common::Text(ruma::TextId::MainCaption));
        QCOMPARE(form->PruefBtn->text(), common::Text(ruma::TextId::CheckButton));
        QCOMPARE(form->Benutzer->text(), QStringLiteral("anna"));
        QCOMPARE(form->Gruppe->text(), QStringLiteral("gruppe1"));
        QCOMPARE(form->DateiNameLbl->text(), QStringLiteral("namenlos.rmp"));
        QVERIFY(form->BefehlsMemo->document()->blockCount() > 20);  // the command list
        for (QPushButton* b : form->findChildren<QPushButton*>())
            QVERIFY2(!b->text().contains(QStringLiteral("???")), qPrintable(b->objectName()));
    }

    // Every tool button in sight (no overflow arrow), the editor wider than
    // the command list, the status bar's labels inside the window.
    void layoutHoldsFromSmallToLargeScreens()
    {
        QVERIFY(form->OpenFile(folder + QStringLiteral("samples/stern.ksr")));
        for (const QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
            form->resize(size);
            QApplication::processEvents();
            QCOMPARE(form->size(), size);
            auto* bar = form->NewBtn->parentWidget();
            for (QToolButton* b :
                 {form->NewBtn, form->OpenBtn, form->SaveBtn, form->CopyBtn, form->CutBtn, form->PasteBtn,
                  form->HomeBtn, form->CutterBtn, form->SendBtn, form->HelpBtn, form->ExitBtn}) {
                QVERIFY2(b->isVisible(), qPrintable(b->toolTip()));
                QVERIFY2(bar->rect().contains(b->geometry()), qPrintable(b->toolTip()));
            }
            QVERIFY(form->ProgEdit->width() > form->BefehlsMemo->width());
            QVERIFY(form->BefehlsMemo->width() >= 60);
            for (QLabel* l : {form->Statusbar1, form->Gruppe, form->Benutzer, form->DateiNameLbl}) {
                const QRect inWindow(l->mapTo(form.get(), QPoint(0, 0)), l->size());
                QVERIFY2(form->rect().contains(inWindow), qPrintable(l->text()));
            }
            Screenshot(*form, size.width() == 640 ? "mainwindow-640x480.png" : "mainwindow-1920x1080.png");
        }
    }

    // Copy, cut and paste look like copy, cut and paste: the freedesktop.org
    // icons (from the bundled theme where the desktop has none); the machine
    // commands have drawings of their own, each different.
    void toolButtonsShowWhatTheyDo()
    {
        const std::pair<QToolButton*, const char*> themed[] = {
            {form->NewBtn, "document-new"},  {form->OpenBtn, "document-open"},   {form->SaveBtn, "document-save"},
            {form->CopyBtn, "edit-copy"},    {form->CutBtn, "edit-cut"},         {form->PasteBtn, "edit-paste"},
            {form->HelpBtn, "help-browser"}, {form->ExitBtn, "application-exit"}};
        for (const auto& [button, name] : themed) {
            QCOMPARE(button->icon().name(), QLatin1String(name));
            QVERIFY2(!button->icon().pixmap(24).isNull(), name);
        }
        QList<QImage> drawn;
        for (QToolButton* b : {form->HomeBtn, form->CutterBtn, form->SendBtn}) {
            const QImage img = b->icon().pixmap(24).toImage();
            QVERIFY(!img.isNull());
            int opaque = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    opaque += qAlpha(img.pixel(x, y)) > 128;
            QVERIFY(opaque > 24 * 24 / 8);  // a drawing, not an empty square
            QVERIFY(!drawn.contains(img));
            drawn << img;
        }
        QCOMPARE(form->CopyItem->icon().name(), QStringLiteral("edit-copy"));
    }

    void loginAbortEndsTheProgram()
    {
        TRumaScriptForm other({folder, QString()}, drawing.get(), controller.get());
        other.showMessage = form->showMessage;
        other.askLogin = [](bool, QString&, QString&) { return false; };
        QVERIFY(!other.StartUp());
    }

    void editMenuUndoesAndRedoes()
    {
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->UndoItem->isEnabled());
        QVERIFY(!form->RedoItem->isEnabled());
        QCOMPARE(form->UndoItem->text().remove(QLatin1Char('&')), common::Text(ruma::TextId::UndoItem));
        QCOMPARE(form->RedoItem->text().remove(QLatin1Char('&')), common::Text(ruma::TextId::RedoItem));
        form->UndoItem->trigger();
        QVERIFY(form->ProgEdit->toPlainText() != QStringLiteral("vw 10"));
        QVERIFY(form->RedoItem->isEnabled());
        form->RedoItem->trigger();
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("vw 10"));
        QVERIFY(form->RedoItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QVERIFY(form->RedoItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    }

    void checkSelectsTheError()
    {
        typeProgram(QStringLiteral("vw 10,5  \nli 90 blub\n"));
        QTest::mouseClick(form->PruefBtn, Qt::LeftButton);
        QCOMPARE(form->ProgEdit->textCursor().selectedText(), QStringLiteral("blub"));
        QCOMPARE(form->Meldungen->text(), QStringLiteral("Zeile 2: ") + common::Text(ruma::TextId::NoSuchCommand));
        const QColor error = form->Meldungen->palette().color(QPalette::Window);
        QVERIFY2(error.red() > error.green() + 40 && error.red() > error.blue() + 40, qPrintable(error.name()));
        // The line before the error was normalised.
        QCOMPARE(form->ProgEdit->document()->findBlockByNumber(0).text(), QStringLiteral("vw 10.5"));
        // Typing clears the message.
        QTest::keyClick(form->ProgEdit, Qt::Key_Backspace);
        QCOMPARE(form->Meldungen->text(), QString());
        QVERIFY(!form->MessageFlag());

        // A number missing: the word in its place is marked, not the blank.
        typeProgram(QStringLiteral("vw 10\nli 90\nvw 5\nvw zehn\n"));
        QTest::mouseClick(form->PruefBtn, Qt::LeftButton);
        QCOMPARE(form->ProgEdit->textCursor().selectedText(), QStringLiteral("zehn"));
        QCOMPARE(form->Meldungen->text(), QStringLiteral("Zeile 4: ") + common::Text(ruma::TextId::NumberExpected));

        typeProgram(QStringLiteral("vw 10\nli 90\n"));
        QTest::mouseClick(form->PruefBtn, Qt::LeftButton);
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::ProgramCorrect));
    }

    void longAndShortForm()
    {
        typeProgram(QString::fromUtf8("vw 10 * vorwärts\nli 90 zu"));
        form->LongItem->trigger();
        QCOMPARE(form->ProgEdit->toPlainText(), QString::fromUtf8("vorwärts 10 * vorwärts\nlinks 90 zumursprung"));
        form->ShortItem->trigger();
        QCOMPARE(form->ProgEdit->toPlainText(), QString::fromUtf8("vw 10 * vorwärts\nli 90 zu"));
        // A wrong program is not converted.
        typeProgram(QStringLiteral("vw x"));
        form->LongItem->trigger();
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("vw x"));
    }

    void searchAndReplace()
    {
        typeProgram(QStringLiteral("li 90\nLI 45 links 3\nxli 5\nli1 2"));
        QCOMPARE(form->ReplaceText(QStringLiteral("li"), QStringLiteral("re"), false, true), 3);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("re 90\nre 45 links 3\nxre 5\nli1 2"));
        typeProgram(QStringLiteral("LI 1 li 2"));
        QCOMPARE(form->ReplaceText(QStringLiteral("li"), QStringLiteral("re"), true, false), 1);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("LI 1 re 2"));
    }

    void refusesCharactersWithoutAWindowsForm()
    {
        typeProgram(QString::fromUtf8("vw 10 * Ω Grad"));
        QTRY_COMPARE(form->ProgEdit->toPlainText(), QString::fromUtf8("vw 10 *  Grad"));
        QVERIFY(form->Meldungen->text().contains(QString::fromUtf8("Ω")));
        QCOMPARE(form->EditorLines(), (std::vector<std::string>{"vw 10 *  Grad"}));
    }

    void saveAndReopen()
    {
        typeProgram(QString::fromUtf8("* Flügel\nzp 10 10\nbo 30 10 20 20\nzu"));
        const std::vector<std::string> lines = form->EditorLines();
        nextFile = dir.filePath(QStringLiteral("fluegel"));
        QVERIFY(form->SaveAs());
        QCOMPARE(form->DateiNameLbl->text(), QStringLiteral("fluegel.rmp"));
        QVERIFY(!form->ProgEdit->document()->isModified());
        QFile saved(nextFile + QStringLiteral(".rmp"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("* Lang: de\r\n* Gruppe: gruppe1"));
        QVERIFY(bytes.contains("* Fl\xFCgel\r\n"));  // Windows-1252 on disk

        form->NewItem->trigger();
        QVERIFY(form->EditorLines().empty());
        QVERIFY(form->OpenFile(saved.fileName()));
        QCOMPARE(form->EditorLines(), lines);
        QCOMPARE(form->Author(), QStringLiteral("  anna"));
    }

    // Every command that replaces the editor's program asks to save a
    // modified one, as closing does: "Abbrechen" keeps it, "Ja" saves it
    // first, "Nein" drops it.
    void replacingTheProgramAsksToSaveIt()
    {
        machine::Settings().PathSelection = true;  // the test's files lie outside the group's folder
        const QString other = dir.filePath(QStringLiteral("anderes.rmp"));
        const QString lintra = dir.filePath(QStringLiteral("kontur.txt"));
        const QString mine = dir.filePath(QStringLiteral("meins.rmp"));
        for (const auto& [file, bytes] : {std::pair{other, "gerade 5\r\n"}, {lintra, "32\t0\t0\t10\t-5\r\n"}}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        form->chooseFile = [&](TRumaScriptForm::FileDialog kind, const QString&, const QString&, const QString&) {
            return kind == TRumaScriptForm::FileDialog::SaveAs   ? mine
                   : kind == TRumaScriptForm::FileDialog::Import ? lintra
                                                                 : other;
        };
        const QString question =
            common::Text(ruma::TextId::ProgramModified) + QStringLiteral("\r\n") + common::Text(ruma::TextId::SaveNow);
        const std::vector<std::pair<QString, std::function<void()>>> commands = {
            {QStringLiteral("new"), [this] { form->NewItem->trigger(); }},
            {QStringLiteral("open"), [this] { form->OpenItem->trigger(); }},
            {QStringLiteral("recent"), [&] { form->OpenRecent(other); }},
            {QStringLiteral("import"), [this] { form->ImportItem->trigger(); }},
        };
        const std::vector<std::string> typed{"vw 10"};
        for (const auto& [name, command] : commands) {
            for (const int answer : {common::ResultCancel, common::ResultYes, common::ResultNo}) {
                QFile::remove(mine);
                form->NewProgram();
                typeProgram(QStringLiteral("vw 10"));
                messages.clear();
                answers = {answer};
                command();
                QVERIFY2(messages == QStringList{question}, qPrintable(name));
                QVERIFY2((form->EditorLines() == typed) == (answer == common::ResultCancel), qPrintable(name));
                QVERIFY2(QFileInfo::exists(mine) == (answer == common::ResultYes), qPrintable(name));
            }
        }
        form->chooseFile = [this](TRumaScriptForm::FileDialog, const QString&, const QString&, const QString&) {
            return nextFile;
        };
    }

    void keysReachTheCommands()
    {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        typeProgram(QStringLiteral("vw 10\nli 90\nvw 10"));
        QVERIFY(form->isWindowModified());
        QTest::keyClick(form.get(), Qt::Key_F9);
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::ProgramCorrect));

        form->askFindText = [&](const QString&) { return QStringLiteral("vw"); };
        form->ProgEdit->moveCursor(QTextCursor::Start);
        QTest::keyClick(form->ProgEdit, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(form->ProgEdit->textCursor().blockNumber(), 0);
        QCOMPARE(form->ProgEdit->textCursor().selectedText(), QStringLiteral("vw"));
        QTest::keyClick(form->ProgEdit, Qt::Key_F3);
        QCOMPARE(form->ProgEdit->textCursor().blockNumber(), 2);
        QTest::keyClick(form->ProgEdit, Qt::Key_F3);
        QCOMPARE(form->ProgEdit->textCursor().blockNumber(), 0);  // round from the top
        form->askFindText = [&](const QString&) { return QStringLiteral("zz"); };
        QTest::keyClick(form->ProgEdit, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::FindNotFound).arg(QStringLiteral("zz")));

        // Ctrl+S on an untitled program asks for a name; Ctrl+N asks to save
        // the changes first.
        int dialogs = 0;
        form->chooseFile = [&](TRumaScriptForm::FileDialog kind, const QString&, const QString&, const QString&) {
            dialogs += kind == TRumaScriptForm::FileDialog::SaveAs;
            return QString();
        };
        QTest::keyClick(form->ProgEdit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        answers << common::ResultNo;
        QTest::keyClick(form->ProgEdit, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(messages.value(0), common::Text(ruma::TextId::ProgramModified) + QStringLiteral("\r\n") +
                                        common::Text(ruma::TextId::SaveNow));
        QVERIFY(form->NewBtn->toolTip().contains(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
    }

    void everyMenuEntryHasItsOwnAccelerator()
    {
        const QList<QMenu*> menus = {form->FileMenu, form->EditMenu, form->MachineMenu, form->TemplateMenu,
                                     form->HelpMenu};
        for (QMenu* m : menus) {
            QVERIFY2(m->title().contains('&'), qPrintable(m->title()));
            QString letters;
            for (QAction* a : m->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                const QString text = a->menu() ? a->menu()->title() : a->text();
                const int at = text.indexOf('&');
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
                const QChar letter = text[at + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(m->title() + ": " + text));
                letters += letter;
            }
        }
    }

    void recentFilesAndTheTitle()
    {
        machine::Settings().PathSelection = true;  // the test's files lie outside the group's folder
        for (const char* name : {"eins.rmp", "zwei.rmp"}) {
            nextFile = dir.filePath(QString::fromLatin1(name));
            form->SetEditorLines({"vw 10"});
            QVERIFY(form->SaveAs());
        }
        QCOMPARE(form->RecentFiles().value(0), dir.filePath(QStringLiteral("zwei.rmp")));
        QCOMPARE(form->RecentFiles().value(1), dir.filePath(QStringLiteral("eins.rmp")));
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("zwei.rmp[*]")));
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->RecentMenu->actions().size(), 2);
        QVERIFY(form->RecentMenu->actions()[1]->text().endsWith(QStringLiteral("eins.rmp")));
        // The recent files are the user's: a new window has them too.
        form->RecentMenu->actions()[1]->trigger();
        QCOMPARE(form->CurrentFileName(), dir.filePath(QStringLiteral("eins.rmp")));
        QCOMPARE(form->RecentFiles().value(0), dir.filePath(QStringLiteral("eins.rmp")));
        // A file that has gone is said so and dropped.
        QFile::remove(dir.filePath(QStringLiteral("zwei.rmp")));
        QVERIFY(!form->OpenRecent(dir.filePath(QStringLiteral("zwei.rmp"))));
        QCOMPARE(messages.value(0),
                 common::Text(ruma::TextId::RecentFileGone).arg(dir.filePath(QStringLiteral("zwei.rmp"))));
        QVERIFY(!form->RecentFiles().contains(dir.filePath(QStringLiteral("zwei.rmp"))));

        // An older ".ksr" program is listed under its own name, not under
        // the ".rmp" name it would be saved as, and opens again from there.
        const QString ksr = dir.filePath(QStringLiteral("stern.ksr"));
        QFile k(ksr);
        QVERIFY(k.open(QIODevice::WriteOnly));
        k.write("vorw\x84rts 10\r\n");
        k.close();
        QVERIFY(form->OpenFile(ksr));
        QCOMPARE(form->RecentFiles().value(0), ksr);
        QVERIFY(form->CurrentFileName().endsWith(QStringLiteral("stern.rmp")));
        QVERIFY(form->OpenRecent(ksr));
    }

    void commandListOfTheLanguageOrAWord()
    {
        for (const char* language : {"en", "xx"}) {
            const QString home = dir.filePath(QStringLiteral("home-") + QLatin1String(language)) + '/';
            QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
            QFile ini(home + QStringLiteral("rumausb-en.ini"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QByteArray text = ini.readAll();
            ini.close();
            text.replace("language=de", QByteArray("language=") + language);
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(text);
            ini.close();

            TRumaScriptForm other({home, QString()}, drawing.get(), controller.get());
            other.showMessage = form->showMessage;
            other.askLogin = form->askLogin;
            QVERIFY(other.StartUp());
            if (QLatin1String(language) == QLatin1String("en")) {
                QCOMPARE(other.BefehlsMemo->document()->firstBlock().text(), QStringLiteral("topoint 10 10"));
            } else {
                QVERIFY(other.BefehlsMemo->toPlainText().trimmed().isEmpty());
                QCOMPARE(other.Meldungen->text(),
                         common::Text(ruma::TextId::CommandListMissing).arg(home + QStringLiteral("liste-xx.vrt")));
            }
        }
    }

    void aNewProgramClearsTheMessagePanel()
    {
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->Check());
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::ProgramCorrect));
        answers << common::ResultYes;
        form->NewItem->trigger();
        QVERIFY(form->Meldungen->text().isEmpty());
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->Check());
        QTest::keyClick(form->ProgEdit, Qt::Key_5);
        QVERIFY2(form->Meldungen->text().isEmpty(), "any change clears the message");
    }

    void messageColoursKeepTheTextReadable()
    {
        // WCAG contrast of the panel's text on its background.
        auto contrast = [](const QColor& a, const QColor& b) {
            auto lum = [](const QColor& c) {
                auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
            };
            const double la = lum(a), lb = lum(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        const QPalette light = form->palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        for (const QPalette& style : {light, dark}) {
            form->setPalette(style);
            for (const QString& program : {QStringLiteral("vw 10"), QStringLiteral("xx 10")}) {
                form->SetEditorLines({program.toStdString()});
                form->Check();
                const QPalette p = form->Meldungen->palette();
                const QColor back = p.color(QPalette::Window);
                QVERIFY(back != QColor(0, 255, 255) && back != QColor(Qt::red));
                QCOMPARE(p.color(QPalette::WindowText), style.color(QPalette::WindowText));
                QVERIFY2(contrast(back, p.color(QPalette::WindowText)) >= 4.5, qPrintable(back.name()));
            }
        }
        // Success and error still look different.
        form->setPalette(light);
        form->SetEditorLines({"vw 10"});
        form->Check();
        const QColor ok = form->Meldungen->palette().color(QPalette::Window);
        form->SetEditorLines({"xx 10"});
        form->Check();
        QVERIFY(form->Meldungen->palette().color(QPalette::Window) != ok);
    }

    void aReadOnlyEditorTakesNothingFromTheCommandList()
    {
        typeProgram(QStringLiteral("vw 10"));
        form->ProgEdit->setReadOnly(true);
        form->InsertFromCommandList(2);
        QCOMPARE(form->EditorLines(), std::vector<std::string>{"vw 10"});
        form->ProgEdit->setReadOnly(false);
        form->InsertFromCommandList(2);
        QCOMPARE(form->EditorLines().size(), size_t(2));
    }

    void anImportedProgramIsUntitled()
    {
        nextFile = dir.filePath(QStringLiteral("stern.rmp"));
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->SaveAs());
        const QString lintra = dir.filePath(QStringLiteral("kontur.txt"));
        QFile f(lintra);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("32\t0\t0\t10\t-5\r\n");
        f.close();
        nextFile = lintra;
        form->ImportLintraFile();
        QCOMPARE(form->EditorLines(), std::vector<std::string>{"zumpunkt 10 0"});
        QVERIFY(form->CurrentFileName() != dir.filePath(QStringLiteral("stern.rmp")));
        // Saving asks for a name instead of overwriting the file open before.
        nextFile.clear();
        QVERIFY(!form->Save());
        QFile old(dir.filePath(QStringLiteral("stern.rmp")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!old.readAll().contains("zumpunkt"));
    }

    void closingAsksAndCancelKeepsTheWindow()
    {
        typeProgram(QStringLiteral("vw 10"));
        answers << common::ResultCancel;
        QVERIFY(!form->close());
        QCOMPARE(messages.value(0), common::Text(ruma::TextId::SaveBeforeExit));
        // Yes with a cancelled save dialog keeps the window too.
        nextFile.clear();
        answers << common::ResultYes;
        QVERIFY(!form->close());
        answers << common::ResultNo;
        QVERIFY(form->close());
    }

    void chooseASample()
    {
        form->chooseSample = [](const QString& samplesFolder) {
            return QDir(samplesFolder).exists(QStringLiteral("stern.ksr")) ? QStringLiteral("stern") : QString();
        };
        form->SampleItem->trigger();
        const QString templ = form->MusterEdit->toPlainText();
        QVERIFY(templ.contains(QStringLiteral("wiederhole")) || templ.contains(QStringLiteral("wh ")));
        QVERIFY(templ.endsWith(QStringLiteral("zumursprung winkel 0 mx 1 my 1")));
        QVERIFY(form->TemplateVisibleItem->isChecked());
        QVERIFY(drawing->templateVisible);
        // Shown behind the program with the next drawing.
        typeProgram(QStringLiteral("vw 10"));
        form->ShowGrafBtn->click();
        QCOMPARE(drawing->shown, 1);
        QVERIFY(!drawing->last.templ.empty());
    }

    void showDrawingLeavesTheEditorInShortForm()
    {
        typeProgram(QString::fromUtf8("Wiederhole 2\nvorwärts 10\nwiederholeEnde"));
        form->StepBtn->click();
        QCOMPARE(drawing->shown, 1);
        QVERIFY(drawing->last.step);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("wh 2 \nvw 10 \nwe "));
        QCOMPARE(std::count(drawing->last.program.begin(), drawing->last.program.end(), std::string("vw 10")), 2);
    }

    void drawingModeRefusesProcedures()
    {
        typeProgram(QStringLiteral("go p\npr p\nvw 1\npe"));
        form->ZeichnenBtn->click();
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::NoProceduresInDrawing));
        QCOMPARE(drawing->drawingMode, 0);
        typeProgram(QStringLiteral("vw 10"));
        form->ZeichnenBtn->click();
        QCOMPARE(drawing->drawingMode, 1);
        QVERIFY(form->ProgEdit->isReadOnly());
        // The drawing's changes arrive while drawing mode lasts; the editor
        // becomes writable only when the drawing window goes.
        emit drawing->ProgramChanged({"zumpunkt 10  0"});
        QVERIFY(form->ProgEdit->isReadOnly());
        QCOMPARE(form->EditorLines(), std::vector<std::string>{"zumpunkt 10  0"});
        emit drawing->Closed();
        QVERIFY(!form->ProgEdit->isReadOnly());
    }

    void absoluteCommandsAndCommandList()
    {
        typeProgram(QStringLiteral("vw 10 li 90 vw 5"));
        form->AbsoluteItem->trigger();
        QCOMPARE(form->EditorLines(), (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));

        form->ProgEdit->moveCursor(QTextCursor::End);
        const QString first = form->BefehlsMemo->document()->findBlockByNumber(0).text();
        QGuiApplication::clipboard()->setText(QStringLiteral("behalten"));
        form->InsertFromCommandList(0);
        QCOMPARE(form->ProgEdit->document()->lastBlock().text(), first);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("behalten"));
    }

    void clickIntoTheCommandListInserts()
    {
        typeProgram(QStringLiteral("vw 10"));
        const QTextBlock third = form->BefehlsMemo->document()->findBlockByNumber(2);
        const QRect r = form->BefehlsMemo->cursorRect(QTextCursor(third));
        QTest::mouseClick(form->BefehlsMemo->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(form->ProgEdit->document()->lastBlock().text(), third.text());
        QCOMPARE(form->ProgEdit->document()->firstBlock().text(), QStringLiteral("vw 10"));
    }

    void sampleDialogOffersOnlyListedNames()
    {
        mainwindow::TSampleDlg dlg(folder + QStringLiteral("samples"));
        QVERIFY(dlg.count() >= 6);
        QVERIFY(!dlg.OkBtn->isEnabled());
        dlg.NameEd->setText(QStringLiteral("STERN"));
        QVERIFY(dlg.OkBtn->isEnabled());
        QCOMPARE(dlg.chosenName(), QStringLiteral("stern"));
        dlg.NameEd->setText(QStringLiteral("ster"));
        QVERIFY(!dlg.OkBtn->isEnabled());
        QCOMPARE(dlg.windowTitle(), common::Text(ruma::TextId::OpenTemplateCaption));
    }

    void cutOnTheControllerSendsTheAbsoluteProgram()
    {
        FakeController fake;
        TRumaScriptForm other({folder, QString()}, drawing.get(), &fake);
        other.showMessage = form->showMessage;
        other.askLogin = form->askLogin;
        QVERIFY(other.StartUp());
        machine::Settings().MachineType = machine::MachineKind::Controller;
        machine::Settings().ProductionMode = true;
        other.ProgEdit->setPlainText(QStringLiteral("vw 10\nli 90\nvw 5"));
        std::vector<std::vector<std::string>> starts;
        bool start = false;
        other.askCutStart = [&](const std::vector<std::string>& program) {
            starts.push_back(program);
            return start;
        };

        fake.busy = true;
        other.StartCut();
        QCOMPARE(messages.value(0), QString::fromUtf8("Maschine arbeitet"));
        QVERIFY(fake.cuts.empty());

        fake.busy = false;
        other.StartCut();
        QCOMPARE(starts.size(), size_t(1));
        QVERIFY(fake.cuts.empty());  // the start dialog was cancelled
        start = true;
        other.StartCut();
        QCOMPARE(starts.size(), size_t(2));
        QCOMPARE(starts[1], (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));
        QCOMPARE(fake.cuts.size(), size_t(1));
        QCOMPARE(fake.cuts[0], (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));
        QCOMPARE(other.ProgEdit->toPlainText(), QStringLiteral("vw 10 \nli 90 \nvw 5 "));  // the editor keeps its text

        fake.present = false;
        other.GoHome();
        QCOMPARE(messages.last(), common::Text(ruma::TextId::ControllerNotFound));
        machine::Settings().MachineType = machine::MachineKind::Fischer;
    }

    void buttonsFollowTheEditor()
    {
        form->ProgEdit->clear();
        QVERIFY(!form->SaveBtn->isEnabled());
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->SaveBtn->isEnabled());
        QVERIFY(!form->CopyBtn->isEnabled());
        form->ProgEdit->selectAll();
        QVERIFY(form->CopyBtn->isEnabled());
    }

    void productionWorkstationTakesJobsAndMarksTheCutJob()
    {
        QTemporaryDir ksr;
        machine::Settings().KsrPath = ksr.path().toStdString();
        machine::Settings().Language = "de";
        auto& production = form->Production();
        production.jobPort = 0;
        production.jobBindAddress = "127.0.0.1";
        QVERIFY(!production.JobServerRunning());
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("Maschine");
            return true;
        };
        QVERIFY(form->AskUser(false));
        QVERIFY(production.JobServerRunning());
        QCOMPARE(form->ProduktionsPnl->height(), 96);
        QVERIFY(form->ProduktionItem->isVisible());

        const std::uint16_t port = production.ServerForm()->server()->port();
        std::string reply;
        std::atomic<bool> answered{false};
        std::thread sender([&] {
            reply = production::SendJob("127.0.0.1", port, "meier", "Konstruktion", "meier-Kontur.rmp",
                                        {"gerade 10", "links 90", "gerade 5"})
                        .reply;
            answered = true;
        });
        // The server form hears of the job on this thread's event loop.
        while (!answered)
            QTest::qWait(10);
        sender.join();
        QCOMPARE(QString::fromStdString(reply), common::Text(ruma::TextId::JobReceived));

        // The operator picks the job from the list; it opens in the editor,
        // after the question for the program typed before. A job that
        // arrives meanwhile shows at once, and the job chosen stays chosen.
        typeProgram(QStringLiteral("vw 1"));
        messages.clear();
        answers = {common::ResultNo};
        int rowsAfterArrival = 0;
        QTimer::singleShot(0, form.get(), [&] {
            auto* dlg = form->findChild<production::TProduktlistenForm*>();
            QVERIFY(dlg);
            dlg->loadGroup(QStringLiteral("Konstruktion"));
            dlg->DatenGrid->selectRow(0);
            std::atomic<bool> sent{false};
            std::thread second([&] {
                production::SendJob("127.0.0.1", port, "schulz", "Konstruktion", "schulz-Deckel.rmp", {"gerade 1"});
                sent = true;
            });
            while (!sent || dlg->DatenGrid->rowCount() < 2)
                QTest::qWait(10);
            second.join();
            rowsAfterArrival = dlg->DatenGrid->rowCount();
            QCOMPARE(dlg->DatenGrid->item(0, 4)->text(), QStringLiteral("Deckel.rmp"));
            QCOMPARE(dlg->DatenGrid->currentRow(), 1);
            QCOMPARE(dlg->DatenGrid->selectedItems().value(0)->text(), QStringLiteral("1"));
            dlg->SpeedButton1->click();
        });
        production.OpenProductionList();
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::ProgramModified) + QStringLiteral("\r\n") +
                                       common::Text(ruma::TextId::SaveNow)});
        QCOMPARE(rowsAfterArrival, 2);
        QCOMPARE(production.jobNr(), 1L);
        QCOMPARE(form->EditorLines().at(1), std::string("links 90"));

        // The start wizard named the operator; the list records him, and the
        // job's file keeps the mark that the editor shows.
        form->CutStartChoices().operatorName = QStringLiteral("Paul");
        production.AfterCompletedCut();
        production.AfterCompletedCut();
        const std::vector<std::string> lines = form->EditorLines();
        QVERIFY(lines.at(0).find("  * fertig: ") != std::string::npos);
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("* fertig") != std::string::npos; }),
                 1L);
        QVERIFY(!form->ProgEdit->document()->isModified());
        const std::string jobText = common::ReadWholeFile(form->CurrentFileName().toStdString(), 1 << 20).bytes;
        QCOMPARE(production::ListLines(jobText).at(0), lines.at(0));
        const auto list =
            production::ListLines(common::ReadWholeFile(production.listFile().toStdString(), 1 << 20).bytes);
        QCOMPARE(list.size(), std::size_t(3));
        QVERIFY2(list[0].ends_with(";Maschinist"), list[0].c_str());
        QVERIFY2(list[2].find(";produziert;2;") != std::string::npos, list[2].c_str());
        QVERIFY2(list[2].ends_with(";Paul/Paul"), list[2].c_str());
        // Another program opened by other means does not mark the job.
        const QString other = ksr.filePath(QStringLiteral("anderes.rmp"));
        QFile f(other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("gerade 1\r\nlinks 90\r\n");
        f.close();
        QVERIFY(form->OpenFile(other));
        production.AfterCompletedCut();
        QCOMPARE(production.jobNr(), 0L);
        QVERIFY(common::ReadWholeFile(production.listFile().toStdString(), 1 << 20).bytes.find(";produziert;2;") !=
                std::string::npos);
        QVERIFY(common::ReadWholeFile(other.toStdString(), 1 << 20).bytes.find("fertig") == std::string::npos);

        // An aborted login keeps the server; another group ends it.
        form->askLogin = [](bool, QString&, QString&) { return false; };
        QVERIFY(form->AskUser(false));
        QVERIFY(production.JobServerRunning());
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("anna");
            group = QStringLiteral("gruppe1");
            return true;
        };
        QVERIFY(form->AskUser(false));
        QVERIFY(!production.JobServerRunning());
        QCOMPARE(form->ProduktionsPnl->height(), 0);
        machine::Settings().KsrPath.clear();
    }

    // The send command opens the sending dialog only when netcut.lst lists
    // cutters: a first line with "unknown" (in that spelling) is the list
    // of a workstation that has none set up.
    void sendingNeedsListedCutters()
    {
        // A workstation with a networked cutter set up.
        const QString home = dir.filePath(QStringLiteral("home-send")) + '/';
        QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
        QFile ini(home + QStringLiteral("rumausb-en.ini"));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\r\nNETZCUTTER=saege\r\n");
        ini.close();
        TRumaScriptForm other({home, QString()}, drawing.get(), controller.get());
        other.showMessage = form->showMessage;
        other.askLogin = form->askLogin;
        QVERIFY(other.StartUp());
        other.SetEditorLines({"vw 10", "li 90"});
        QVERIFY(other.SendItem->isEnabled());

        const QString warning = common::Text(ruma::TextId::SendingImpossible) + QStringLiteral("\r\n\r\n") +
                                common::Text(ruma::TextId::NoCuttersListed) + QStringLiteral("\r\n") +
                                common::Text(ruma::TextId::SetUpCutters);
        const QString list = home + QStringLiteral("netcut.lst");
        const std::pair<const char*, bool> cases[] = {{nullptr, false},
                                                      {"unknown;0.0.0.0\r\n", false},
                                                      {"Saege;127.0.0.1\r\n", true},
                                                      {"UNKNOWN;127.0.0.1\r\n", true}};
        for (const auto& [firstLine, opens] : cases) {
            QFile::remove(list);
            if (firstLine) {
                QFile f(list);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(firstLine);
            }
            messages.clear();
            bool opened = false;
            QTimer::singleShot(0, &other, [&] {
                if (auto* dlg = qobject_cast<production::TNetzCutterDlg*>(QApplication::activeModalWidget())) {
                    opened = true;
                    dlg->close();
                }
            });
            other.SendItem->trigger();
            QCoreApplication::processEvents();
            QVERIFY2(opened == opens, firstLine ? firstLine : "no list");
            QVERIFY2((messages == QStringList{warning}) == !opens, qPrintable(messages.join('|')));
        }
        machine::Settings().NetCutter.clear();
    }

    void aBusyJobPortKeepsTheListAndIsRetried()
    {
        QTemporaryDir ksr;
        machine::Settings().KsrPath = ksr.path().toStdString();
        // Another program holds the port of the settings.
        production::JobServerConfig other;
        other.port = 0;
        other.bindAddress = "127.0.0.1";
        other.baseFolder = ksr.path().toStdString();
        auto busy = std::make_unique<production::JobServer>(other, nullptr);
        QVERIFY(busy->Start(nullptr));
        const std::uint16_t port = busy->port();
        machine::Settings().JobPort = port;
        auto& production = form->Production();
        production.jobPort.reset();
        production.jobBindAddress = "127.0.0.1";
        form->askLogin = [](bool, QString& user, QString& group) {
            user = QStringLiteral("otto");
            group = QStringLiteral("maschine");
            return true;
        };
        QVERIFY(form->AskUser(false));
        QVERIFY(!production.JobServerRunning());
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::PortInUse).arg(port)});
        // The jobs received before can still be opened and cut.
        QVERIFY(form->ProduktionItem->isVisible());
        QVERIFY(form->ProduktionsPnl->height() > 0);
        QVERIFY(form->ProduktionBtn->isVisible());
        QVERIFY(production.RetryButton()->isVisible());
        Screenshot(*form, "hauptfenster-auftragsserver-belegt.png");

        // Still busy: the retry says so again; once free it starts.
        production.RetryButton()->click();
        QCOMPARE(messages.size(), 2);
        busy.reset();
        production.RetryButton()->click();
        QVERIFY(production.JobServerRunning());
        QCOMPARE(production.ServerForm()->server()->port(), port);
        QVERIFY(!production.RetryButton()->isVisible());
        QCOMPARE(form->ProduktionsPnl->height(), 96);
        QCOMPARE(messages.size(), 2);
        production.StopJobServer();
        machine::Settings().JobPort = 8090;
        machine::Settings().KsrPath.clear();
    }
};

QTEST_MAIN(MainWindowTest)
#include "rumascriptform_test.moc"
