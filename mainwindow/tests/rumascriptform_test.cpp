// The main window driven as a user would: typing, checking, converting,
// searching, the keys, menus and buttons, the command list and the
// message panel.
#include "rumascriptformfixture.h"
#include "screenshot.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>

#include <cmath>

using namespace ruma;

namespace {

using ruma::test::CopyFolder;
using ruma::test::Screenshot;

}  // namespace

// Qt Test runs the private slots as tests, in the order they stand here. Q_OBJECT in a .cpp file
// is the reason for the .moc include at the end; without it the meta-object code would be missing
// when linking.
class RumaScriptFormEditorTest : public ruma::test::RumaScriptFormFixture {
    Q_OBJECT

private slots:
    void startUpFillsTheWindowWithTexts()
    {
        // windowTitle() returns the text with the [*] placeholder still in it, whether or not the
        // program is modified.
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
        // With a program open, the editor and the file name label are filled before anything is
        // measured.
        QVERIFY(form->OpenFile(folder + QStringLiteral("samples/stern.ksr")));
        for (const QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
            form->resize(size);
            // Layouts settle while posted events are handled, so the positions below are read
            // after that.
            QApplication::processEvents();
            // Fails if the contents force a minimum size above 640 x 480, as the resize would then
            // stop short of it.
            QCOMPARE(form->size(), size);
            auto* bar = form->NewBtn->parentWidget();
            for (QToolButton* b :
                 {form->NewBtn, form->OpenBtn, form->SaveBtn, form->CopyBtn, form->CutBtn, form->PasteBtn,
                  form->HomeBtn, form->CutterBtn, form->SendBtn, form->HelpBtn, form->ExitBtn}) {
                // A tool bar hides buttons it has no room for. A button's geometry is in its
                // parent's coordinates, so it is compared with the bar's own rectangle.
                QVERIFY2(b->isVisible(), qPrintable(b->toolTip()));
                QVERIFY2(bar->rect().contains(b->geometry()), qPrintable(b->toolTip()));
            }
            QVERIFY(form->ProgEdit->width() > form->BefehlsMemo->width());
            QVERIFY(form->BefehlsMemo->width() >= 60);
            for (QLabel* l : {form->Statusbar1, form->Gruppe, form->Benutzer, form->DateiNameLbl}) {
                // A label's position is relative to its parent widget, so it is converted to the
                // window's coordinates first.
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
            // An icon has a name when it was looked up in a theme, so this tells a theme icon from
            // one drawn by the program. The pixmap is checked as well, because a name alone does
            // not prove that a picture was found.
            QCOMPARE(button->icon().name(), QLatin1String(name));
            QVERIFY2(!button->icon().pixmap(24).isNull(), name);
        }
        QList<QImage> drawn;
        for (QToolButton* b : {form->HomeBtn, form->CutterBtn, form->SendBtn}) {
            const QImage img = b->icon().pixmap(24).toImage();
            QVERIFY(!img.isNull());
            // Counts the pixels that are more than half opaque. At 24 x 24 = 576 pixels more than
            // an eighth, 72, must be.
            int opaque = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    opaque += qAlpha(img.pixel(x, y)) > 128;
            QVERIFY(opaque > 24 * 24 / 8);  // a drawing, not an empty square
            // QImage compares by content, so two buttons with the same picture fail here even if
            // their icons are separate objects.
            QVERIFY(!drawn.contains(img));
            drawn << img;
        }
        QCOMPARE(form->CopyItem->icon().name(), QStringLiteral("edit-copy"));
    }

    void loginAbortEndsTheProgram()
    {
        // A second window that shares the fixture's drawing and controller. Its showMessage comes
        // from the first window, and its login question is answered with false, as if the user had
        // cancelled. StartUp passes that on as its own result.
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
        // The & marks the accelerator letter in the menu text and is taken out before comparing;
        // text() returns a copy, so the entry itself keeps it.
        QCOMPARE(form->UndoItem->text().remove(QLatin1Char('&')), common::Text(ruma::TextId::UndoItem));
        QCOMPARE(form->RedoItem->text().remove(QLatin1Char('&')), common::Text(ruma::TextId::RedoItem));
        form->UndoItem->trigger();
        // How much one undo takes back is left open: the text must differ afterwards, and a single
        // redo must bring it all back.
        QVERIFY(form->ProgEdit->toPlainText() != QStringLiteral("vw 10"));
        QVERIFY(form->RedoItem->isEnabled());
        form->RedoItem->trigger();
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("vw 10"));
        QVERIFY(form->RedoItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
        QVERIFY(form->RedoItem->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    }

    void checkSelectsTheError()
    {
        // The first line is correct but untidy, with a decimal comma and trailing blanks, so the
        // check has to pass and rewrite it before it stops at "blub" in the second.
        typeProgram(QStringLiteral("vw 10,5  \nli 90 blub\n"));
        QTest::mouseClick(form->PruefBtn, Qt::LeftButton);
        QCOMPARE(form->ProgEdit->textCursor().selectedText(), QStringLiteral("blub"));
        QCOMPARE(form->Meldungen->text(), QStringLiteral("Zeile 2: ") + common::Text(ruma::TextId::NoSuchCommand));
        // The exact shade is left open; it has to be clearly reddish, with red more than 40 above
        // both green and blue.
        const QColor error = form->Meldungen->palette().color(QPalette::Window);
        QVERIFY2(error.red() > error.green() + 40 && error.red() > error.blue() + 40, qPrintable(error.name()));
        // The line before the error was normalised.
        QCOMPARE(form->ProgEdit->document()->findBlockByNumber(0).text(), QStringLiteral("vw 10.5"));
        // Typing clears the message.
        QTest::keyClick(form->ProgEdit, Qt::Key_Backspace);
        // The check left "blub" selected, so the backspace deletes the word, and that change
        // clears both the text and the flag.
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
        // The word after the * is part of a comment and is already in the long form. It has to
        // survive both conversions, so a plain replacement over the whole text would fail here.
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
        // Case is ignored in this call and a match must end its word: "li", "LI" and the end of
        // "xli" are replaced, which makes 3. In "links" and "li1" a letter or digit follows, so
        // they stay. What stands before the match does not matter.
        typeProgram(QStringLiteral("li 90\nLI 45 links 3\nxli 5\nli1 2"));
        QCOMPARE(form->ReplaceText(QStringLiteral("li"), QStringLiteral("re"), false, true), 3);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("re 90\nre 45 links 3\nxre 5\nli1 2"));
        // With the third argument true the case counts, so "LI" stays and the result is 1.
        typeProgram(QStringLiteral("LI 1 li 2"));
        QCOMPARE(form->ReplaceText(QStringLiteral("li"), QStringLiteral("re"), true, false), 1);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("LI 1 re 2"));
    }

    void refusesCharactersWithoutAWindowsForm()
    {
        typeProgram(QString::fromUtf8("vw 10 * Ω Grad"));
        // Waits for the text to change, as the character may be removed after typing has returned.
        // Both blanks around it stay.
        QTRY_COMPARE(form->ProgEdit->toPlainText(), QString::fromUtf8("vw 10 *  Grad"));
        QVERIFY(form->Meldungen->text().contains(QString::fromUtf8("Ω")));
        QCOMPARE(form->EditorLines(), (std::vector<std::string>{"vw 10 *  Grad"}));
    }

    void keysReachTheCommands()
    {
        // Shortcuts act in the active window, so the key presses below would go nowhere without
        // waiting for it.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        typeProgram(QStringLiteral("vw 10\nli 90\nvw 10"));
        QVERIFY(form->isWindowModified());
        QTest::keyClick(form.get(), Qt::Key_F9);
        QCOMPARE(form->Meldungen->text(), common::Text(ruma::TextId::ProgramCorrect));

        // Answers the question for the search text in place of a dialog, which would block the
        // test.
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
        // Counts the requests for a name to save under, and returns an empty name as if the dialog
        // had been cancelled. The program therefore stays untitled and modified, which the
        // question after Ctrl+N depends on.
        form->chooseFile = [&](TRumaScriptForm::FileDialog kind, const QString&, const QString&, const QString&) {
            dialogs += kind == TRumaScriptForm::FileDialog::SaveAs;
            return QString();
        };
        QTest::keyClick(form->ProgEdit, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        // Queued before the key press, because the question comes up while the key is being
        // handled.
        answers << common::ResultNo;
        QTest::keyClick(form->ProgEdit, Qt::Key_N, Qt::ControlModifier);
        // value(0) gives an empty string if no question was asked, so the test then fails in the
        // comparison and not on a bad index.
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
            // Begun afresh for each menu: the same letter may serve in two menus, but not twice in
            // one.
            QString letters;
            for (QAction* a : m->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                // An entry that opens a submenu is judged by the submenu's title.
                const QString text = a->menu() ? a->menu()->title() : a->text();
                const int at = text.indexOf('&');
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
                // Lower case on both sides, since Alt+S and Alt+s are the same key: "&Save" and
                // "&send" in one menu would clash.
                const QChar letter = text[at + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(m->title() + ": " + text));
                letters += letter;
            }
        }
    }

    void commandListOfTheLanguageOrAWord()
    {
        // "en" stands for a language that has a command list and "xx" for one that has none.
        for (const char* language : {"en", "xx"}) {
            // The ini file is rewritten below, so each language gets its own copy of the data
            // folder and the original stays as it was.
            const QString home = dir.filePath(QStringLiteral("home-") + QLatin1String(language)) + '/';
            QVERIFY(CopyFolder(QStringLiteral(RUMA_DATA_DIR), home));
            QFile ini(home + QStringLiteral("rumausb-en.ini"));
            QVERIFY(ini.open(QIODevice::ReadOnly));
            QByteArray text = ini.readAll();
            ini.close();
            // Relies on the copied ini saying language=de; with any other entry nothing would be
            // replaced and the window would start in that language.
            text.replace("language=de", QByteArray("language=") + language);
            QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(text);
            ini.close();

            TRumaScriptForm other({home, QString()}, drawing.get(), controller.get());
            other.showMessage = form->showMessage;
            other.askLogin = form->askLogin;
            // A missing command list does not stop the start: the list stays empty and the message
            // panel names the file that was looked for.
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
        // "Ja" saves the typed program first, under the name the dialog gives.
        nextFile = dir.filePath(QStringLiteral("neu.rmp"));
        answers << common::ResultYes;
        form->NewItem->trigger();
        QVERIFY(form->Meldungen->text().isEmpty());
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->Check());
        // The panel shows the result of a check of "vw 10", which no longer holds once the text
        // has become something else.
        QTest::keyClick(form->ProgEdit, Qt::Key_5);
        QVERIFY2(form->Meldungen->text().isEmpty(), "any change clears the message");
    }

    void messageColoursKeepTheTextReadable()
    {
        // WCAG contrast of the panel's text on its background.
        auto contrast = [](const QColor& a, const QColor& b) {
            // Relative luminance: each channel is made linear, then weighted by how bright the eye
            // sees it, with green counting most and blue least.
            auto lum = [](const QColor& c) {
                auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
                return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
            };
            const double la = lum(a), lb = lum(b);
            // The lighter colour goes on top, so the order of the arguments does not matter. The
            // ratio runs from 1 for equal colours to 21 for black on white, 1.05 / 0.05.
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        const QPalette light = form->palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        for (const QPalette& style : {light, dark}) {
            form->setPalette(style);
            // One correct and one wrong program, so the success and the error colour are both
            // measured in the light and the dark palette.
            for (const QString& program : {QStringLiteral("vw 10"), QStringLiteral("xx 10")}) {
                form->SetEditorLines({program.toStdString()});
                // The check comes after the palette is set, so the colour measured is the one
                // chosen for that style.
                form->Check();
                const QPalette p = form->Meldungen->palette();
                const QColor back = p.color(QPalette::Window);
                QVERIFY(back != QColor(0, 255, 255) && back != QColor(Qt::red));
                // The panel keeps the style's own text colour, so its background has to suit both
                // dark text on light and light text on dark.
                QCOMPARE(p.color(QPalette::WindowText), style.color(QPalette::WindowText));
                // 4.5 is the least contrast WCAG level AA asks of normal text.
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
        // The same call as above now adds a line, which shows that it was the read-only state that
        // held it back.
        form->InsertFromCommandList(2);
        QCOMPARE(form->EditorLines().size(), size_t(2));
    }

    void absoluteCommandsAndCommandList()
    {
        // From the origin, heading along x, "vw 10" reaches 10 0, "li 90" turns left without
        // moving, and "vw 5" reaches 10 5. Three commands on one line thus become two lines with a
        // point each.
        typeProgram(QStringLiteral("vw 10 li 90 vw 5"));
        form->AbsoluteItem->trigger();
        QCOMPARE(form->EditorLines(), (std::vector<std::string>{"zumpunkt 10  0", "zumpunkt 10  5"}));

        form->ProgEdit->moveCursor(QTextCursor::End);
        const QString first = form->BefehlsMemo->document()->findBlockByNumber(0).text();
        // Inserting must not go through the clipboard, or the user would lose what was copied
        // there.
        QGuiApplication::clipboard()->setText(QStringLiteral("behalten"));
        form->InsertFromCommandList(0);
        QCOMPARE(form->ProgEdit->document()->lastBlock().text(), first);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("behalten"));
    }

    void clickIntoTheCommandListInserts()
    {
        typeProgram(QStringLiteral("vw 10"));
        const QTextBlock third = form->BefehlsMemo->document()->findBlockByNumber(2);
        // cursorRect is in the viewport's coordinates, which is why the click below goes to the
        // viewport and not to the widget around it.
        const QRect r = form->BefehlsMemo->cursorRect(QTextCursor(third));
        QTest::mouseClick(form->BefehlsMemo->viewport(), Qt::LeftButton, {}, r.center());
        // Waits for the line, as it may be inserted after the click has returned.
        QTRY_COMPARE(form->ProgEdit->document()->lastBlock().text(), third.text());
        QCOMPARE(form->ProgEdit->document()->firstBlock().text(), QStringLiteral("vw 10"));
    }

    void buttonsFollowTheEditor()
    {
        // Saving needs some text in the editor, copying needs a selection; the steps below pass
        // through each state in turn.
        form->ProgEdit->clear();
        QVERIFY(!form->SaveBtn->isEnabled());
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->SaveBtn->isEnabled());
        QVERIFY(!form->CopyBtn->isEnabled());
        form->ProgEdit->selectAll();
        QVERIFY(form->CopyBtn->isEnabled());
    }
};

// Hands the class over through a function, so main can run it in one list with test classes it
// does not see.
ruma::test::QtTestClass EditorTests() { return ruma::test::QtTestClassOf<RumaScriptFormEditorTest>(); }

int main(int argc, char** argv)
{
    // One program runs all five groups in turn and returns their joint result as its exit code.
    return ruma::test::RunQtTestClasses(
        argc, argv, {EditorTests(), FileTests(), TransformTests(), ProductionTests(), ImportTests()});
}

#include "rumascriptform_test.moc"
