// The main window's programs as files: saving and opening, the question
// before one is replaced, recent files, imports, closing; the samples and
// the drawing window.
#include "rumascriptformfixture.h"
#include "machine/settings.h"
#include "mainwindow/sampledlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>

using namespace ruma;

// Drives the main window through its menu items, buttons and editor, with hooks in place of its
// dialogs. The fixture's init() builds a fresh form before each slot, and cleanup() destroys it.
// The folder behind dir is shared by the test classes, so files written by one slot are still
// there for the next. nextFile is not reset by MakeForm() either, so a slot that saves has to set
// it first. Messages are collected in order, and a question without a prepared answer gets
// ResultOk.
class RumaScriptFormFilesTest : public ruma::test::RumaScriptFormFixture {
    Q_OBJECT

private slots:
    // Round trip from the keyboard to the file and back. The lines are taken before saving, so the
    // header that the file starts with must not show up as a difference after reopening.
    void saveAndReopen()
    {
        typeProgram(QString::fromUtf8("* Flügel\nzp 10 10\nbo 30 10 20 20\nzu"));
        const std::vector<std::string> lines = form->EditorLines();
        // The name has no extension on purpose: SaveAs() has to add ".rmp", as the label and the
        // file opened below show.
        nextFile = dir.filePath(QStringLiteral("fluegel"));
        QVERIFY(form->SaveAs());
        QCOMPARE(form->DateiNameLbl->text(), QStringLiteral("fluegel.rmp"));
        QVERIFY(!form->ProgEdit->document()->isModified());
        QFile saved(nextFile + QStringLiteral(".rmp"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY(bytes.startsWith("* Lang: de\r\n* Gruppe: gruppe1"));
        QVERIFY(bytes.contains("* Fl\xFCgel\r\n"));  // Windows-1252 on disk

        // Emptying the editor first proves that the lines compared below come from the file and
        // not from the old text.
        form->NewItem->trigger();
        QVERIFY(form->EditorLines().empty());
        QVERIFY(form->OpenFile(saved.fileName()));
        QCOMPARE(form->EditorLines(), lines);
        // The fixture logs in as "anna"; the author keeps two blanks in front of the name.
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
        // Each QFile closes at the end of its pass, so the bytes are on disk before a command
        // opens the file.
        for (const auto& [file, bytes] : {std::pair{other, "gerade 5\r\n"}, {lintra, "32\t0\t0\t10\t-5\r\n"}}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // The hook answers by the kind of dialog, because one command can open two: "Ja" on an
        // import asks for a name to save under and then for the file to import. It captures the
        // local paths by reference.
        form->chooseFile = [&](TRumaScriptForm::FileDialog kind, const QString&, const QString&, const QString&) {
            return kind == TRumaScriptForm::FileDialog::SaveAs   ? mine
                   : kind == TRumaScriptForm::FileDialog::Import ? lintra
                                                                 : other;
        };
        // Both texts arrive as one message, joined by a line break, so the list of messages must
        // have exactly one entry.
        const QString question =
            common::Text(ruma::TextId::ProgramModified) + QStringLiteral("\r\n") + common::Text(ruma::TextId::SaveNow);
        // The recent file is opened by its path, so this case does not depend on what the menu
        // lists at that moment.
        const std::vector<std::pair<QString, std::function<void()>>> commands = {
            {QStringLiteral("new"), [this] { form->NewItem->trigger(); }},
            {QStringLiteral("open"), [this] { form->OpenItem->trigger(); }},
            {QStringLiteral("recent"), [&] { form->OpenRecent(other); }},
            {QStringLiteral("import"), [this] { form->ImportItem->trigger(); }},
        };
        const std::vector<std::string> typed{"vw 10"};
        // Four commands with three answers each give twelve rounds.
        for (const auto& [name, command] : commands) {
            for (const int answer : {common::ResultCancel, common::ResultYes, common::ResultNo}) {
                // Each round starts without the saved file and with a newly typed, modified
                // program. The messages are cleared only after that, so nothing said during the
                // preparation counts.
                QFile::remove(mine);
                form->NewProgram();
                typeProgram(QStringLiteral("vw 10"));
                messages.clear();
                // Just one answer is prepared. A second question would get ResultOk and appear in
                // messages, which fails the comparison below.
                answers = {answer};
                command();
                QVERIFY2(messages == QStringList{question}, qPrintable(name));
                // Both sides are true for "Abbrechen", where "vw 10" stays. For "Ja" and "Nein"
                // both are false, because the editor is then empty or holds the other program.
                QVERIFY2((form->EditorLines() == typed) == (answer == common::ResultCancel), qPrintable(name));
                QVERIFY2(QFileInfo::exists(mine) == (answer == common::ResultYes), qPrintable(name));
            }
        }
        // The hook set above refers to local variables of this slot, while the form lives until
        // cleanup(). The fixture's kind of hook takes its place before they go.
        form->chooseFile = [this](TRumaScriptForm::FileDialog, const QString&, const QString&, const QString&) {
            return nextFile;
        };
    }

    void recentFilesAndTheTitle()
    {
        machine::Settings().PathSelection = true;  // the test's files lie outside the group's folder
        // The fixture removes the stored recent files before it makes the form, so these two saves
        // give a list of exactly two, the newest first.
        for (const char* name : {"eins.rmp", "zwei.rmp"}) {
            nextFile = dir.filePath(QString::fromLatin1(name));
            form->SetEditorLines({"vw 10"});
            QVERIFY(form->SaveAs());
        }
        QCOMPARE(form->RecentFiles().value(0), dir.filePath(QStringLiteral("zwei.rmp")));
        QCOMPARE(form->RecentFiles().value(1), dir.filePath(QStringLiteral("eins.rmp")));
        // windowTitle() returns the text with Qt's "[*]" placeholder in it; Qt shows an asterisk
        // there only while the window is marked as modified.
        QVERIFY(form->windowTitle().startsWith(QStringLiteral("zwei.rmp[*]")));
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->RecentMenu->actions().size(), 2);
        QVERIFY(form->RecentMenu->actions()[1]->text().endsWith(QStringLiteral("eins.rmp")));
        // The recent files are the user's: a new window has them too.
        form->RecentMenu->actions()[1]->trigger();
        // Opening an entry moves it to the front: the order changes from zwei, eins to eins, zwei.
        QCOMPARE(form->CurrentFileName(), dir.filePath(QStringLiteral("eins.rmp")));
        QCOMPARE(form->RecentFiles().value(0), dir.filePath(QStringLiteral("eins.rmp")));
        // A file that has gone is said so and dropped.
        QFile::remove(dir.filePath(QStringLiteral("zwei.rmp")));
        QVERIFY(!form->OpenRecent(dir.filePath(QStringLiteral("zwei.rmp"))));
        // The first message is compared, so the steps before must have said nothing.
        QCOMPARE(messages.value(0),
                 common::Text(ruma::TextId::RecentFileGone).arg(dir.filePath(QStringLiteral("zwei.rmp"))));
        QVERIFY(!form->RecentFiles().contains(dir.filePath(QStringLiteral("zwei.rmp"))));

        // An older ".ksr" program is listed under its own name, not under
        // the ".rmp" name it would be saved as, and opens again from there.
        const QString ksr = dir.filePath(QStringLiteral("stern.ksr"));
        QFile k(ksr);
        QVERIFY(k.open(QIODevice::WriteOnly));
        // Byte 0x84 is the "ä" of the DOS code pages 437 and 850, unlike the Windows-1252 bytes of
        // a ".rmp" file.
        k.write("vorw\x84rts 10\r\n");
        k.close();
        QVERIFY(form->OpenFile(ksr));
        QCOMPARE(form->RecentFiles().value(0), ksr);
        QVERIFY(form->CurrentFileName().endsWith(QStringLiteral("stern.rmp")));
        QVERIFY(form->OpenRecent(ksr));
    }

    // The program is saved as stern.rmp first, so that there is a current file name which the
    // import has to drop.
    void anImportedProgramIsUntitled()
    {
        nextFile = dir.filePath(QStringLiteral("stern.rmp"));
        typeProgram(QStringLiteral("vw 10"));
        QVERIFY(form->SaveAs());
        const QString lintra = dir.filePath(QStringLiteral("kontur.txt"));
        QFile f(lintra);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("32\t0\t0\t10\t-5\r\n");
        // The bytes may still be buffered in f; closing writes them out before the import reads
        // the file.
        f.close();
        nextFile = lintra;
        form->ImportLintraFile();
        QCOMPARE(form->EditorLines(), std::vector<std::string>{"zumpunkt 10 0"});
        QVERIFY(form->CurrentFileName() != dir.filePath(QStringLiteral("stern.rmp")));
        // Saving asks for a name instead of overwriting the file open before.
        nextFile.clear();
        // An empty name stands for a cancelled dialog. With stern.rmp still as the current file,
        // Save() would have had no need to ask.
        QVERIFY(!form->Save());
        QFile old(dir.filePath(QStringLiteral("stern.rmp")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(!old.readAll().contains("zumpunkt"));
    }

    // Three attempts on the same window, each with its answer added just before, so that close()
    // takes the one meant for it.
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
        // Returns the sample's name without extension, and only if the folder handed over really
        // holds it. A wrong folder gives an empty name, and the checks of the template fail.
        form->chooseSample = [](const QString& samplesFolder) {
            return QDir(samplesFolder).exists(QStringLiteral("stern.ksr")) ? QStringLiteral("stern") : QString();
        };
        form->SampleItem->trigger();
        const QString templ = form->MusterEdit->toPlainText();
        // The repeat command may stand in its long or its short form.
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
        // The editor gets the short forms, each followed by a blank, while the drawing gets the
        // loop unrolled: "wh 2" around "vw 10" becomes two lines "vw 10".
        typeProgram(QString::fromUtf8("Wiederhole 2\nvorwärts 10\nwiederholeEnde"));
        form->StepBtn->click();
        QCOMPARE(drawing->shown, 1);
        QVERIFY(drawing->last.step);
        QCOMPARE(form->ProgEdit->toPlainText(), QStringLiteral("wh 2 \nvw 10 \nwe "));
        QCOMPARE(std::count(drawing->last.program.begin(), drawing->last.program.end(), std::string("vw 10")), 2);
    }

    void drawingModeRefusesProcedures()
    {
        // "go p" calls the procedure defined from "pr p" to "pe". The refusal appears in the
        // form's message line, not as a message box, and the drawing window is not put into
        // drawing mode.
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
        // The line is taken over as sent, with its two blanks; read-only keeps out the user's
        // typing, not the form's own changes.
        QCOMPARE(form->EditorLines(), std::vector<std::string>{"zumpunkt 10  0"});
        emit drawing->Closed();
        QVERIFY(!form->ProgEdit->isReadOnly());
    }

    void sampleDialogOffersOnlyListedNames()
    {
        mainwindow::TSampleDlg dlg(folder + QStringLiteral("samples"));
        QVERIFY(dlg.count() >= 6);
        QVERIFY(!dlg.OkBtn->isEnabled());
        // Case does not matter in the field, but chosenName() gives the spelling of the list. The
        // beginning of a name, such as "ster" below, is not enough.
        dlg.NameEd->setText(QStringLiteral("STERN"));
        QVERIFY(dlg.OkBtn->isEnabled());
        QCOMPARE(dlg.chosenName(), QStringLiteral("stern"));
        dlg.NameEd->setText(QStringLiteral("ster"));
        QVERIFY(!dlg.OkBtn->isEnabled());
        QCOMPARE(dlg.windowTitle(), common::Text(ruma::TextId::OpenTemplateCaption));
    }
};

// The test class exists only in this source, so this function is the way to it from outside.
ruma::test::QtTestClass FileTests() { return ruma::test::QtTestClassOf<RumaScriptFormFilesTest>(); }

#include "rumascriptformfiles_test.moc"
