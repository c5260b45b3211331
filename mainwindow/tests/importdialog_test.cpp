// The main window's "Importieren…" driven as a user would: the file dialog
// answered by the test, the import dialog itself clicked and typed into.
#include "rumascriptformfixture.h"
#include "screenshot.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "import/importer.h"
#include "machine/settings.h"
#include "mainwindow/importdlg.h"
#include "mainwindow/rumascriptform.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace ruma;
using mainwindow::TImportDlg;
using Lines = std::vector<std::string>;

namespace {

using ruma::test::CopyFolder;
using ruma::test::Screenshot;

// A logo-like plate of 40 x 30 mm with a round hole and a caption.
const char* const kPlateSvg =
    "<?xml version=\"1.0\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">\n"
    "<path d=\"M 20 50 H 60 V 80 H 20 Z\"/>\n"
    "<circle cx=\"40\" cy=\"65\" r=\"5\"/>\n"
    "<text x=\"20\" y=\"90\">Platte</text>\n"
    "</svg>\n";

// A square of 20 mm made of four LINEs.
const char* const kSquareDxf =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n20\n21\n0\n"
    "0\nLINE\n8\n0\n10\n20\n20\n0\n11\n20\n21\n20\n"
    "0\nLINE\n8\n0\n10\n20\n20\n20\n11\n0\n21\n20\n"
    "0\nLINE\n8\n0\n10\n0\n20\n20\n11\n0\n21\n0\n"
    "0\nENDSEC\n0\nEOF\n";

}  // namespace

// The slots go the same way: put the path of a drawing in nextFile, run ImportWith, whose callback
// works the dialog, then look at the editor's lines and at the messages asked. The form, its
// folder, the prepared answers and the recorded messages come from the base class.
class ImportDialogTest : public ruma::test::RumaScriptFormFixture {
    Q_OBJECT

    int fileDialogs = 0;

    // An empty path on failure acts like a cancelled file dialog: no import dialog comes and the
    // test's check on ImportWith fails. The file is closed on return, so its content is complete
    // before the import reads it.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }

    // Runs the import command; act is done on the dialog once it shows
    // (modal, so from the event loop it runs). False when no dialog came.
    bool ImportWith(const std::function<void(TImportDlg&)>& act)
    {
        bool shown = false;
        auto* poll = new QTimer(form.get());
        // Captures poll by value and the rest by reference. That is sound because trigger() below
        // does not return before the dialog is closed, so shown and act outlive every tick.
        connect(poll, &QTimer::timeout, form.get(), [&, poll] {
            // Early ticks may find no dialog yet, or one that is not showing; they do nothing and
            // the next one looks again.
            auto* dlg = form->findChild<TImportDlg*>();
            if (!dlg || !dlg->isVisible())
                return;
            // Stopped before act runs: if act lets events through, a further tick would otherwise
            // call it a second time.
            poll->stop();
            shown = true;
            act(*dlg);
            if (dlg->isVisible())
                dlg->reject();  // whatever the test left open
        });
        poll->start(5);
        // Blocks while the dialog is open, with the timer running in its event loop. Without a
        // dialog it returns and shown stays false.
        form->ImportDrawingItem->trigger();
        // Ends the polling when no dialog came. Deleting a child also takes it off its parent, so
        // the form does not delete it again.
        delete poll;
        return shown;
    }

    // Types into a field as a user does and leaves it with Return.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // With everything selected the typed text replaces the old value; otherwise "2,5" would be
        // added to the "1" already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // A new form for each slot. It has to exist before the hook below is set, because the hook
        // is a member of the form.
        MakeForm();
        fileDialogs = 0;
        // The import's file dialog offers both kinds of drawing.
        form->chooseFile = [this](TRumaScriptForm::FileDialog kind, const QString&, const QString& filter,
                                  const QString&) {
            ++fileDialogs;
            // Any other kind of dialog, or a filter that lacks one of the two formats, gets the
            // empty answer of a cancelled dialog. nextFile is read when the dialog is asked for,
            // so a test can set it after init.
            return kind == TRumaScriptForm::FileDialog::ImportDrawing && filter.contains(QStringLiteral("*.dxf")) &&
                           filter.contains(QStringLiteral("*.svg"))
                       ? nextFile
                       : QString();
        };
    }

    void theMenuItemSaysWhatItDoes()
    {
        // The accelerator mark is taken out first, so the check does not depend on which letter
        // has it.
        QCOMPARE(form->ImportDrawingItem->text().remove(QLatin1Char('&')), QString::fromUtf8("Importieren…"));
        QVERIFY(form->FileMenu->actions().contains(form->ImportDrawingItem));
    }

    // The preview shows the SVG's shape with its size and the skipped text;
    // replacing a modified program asks to save it first, like opening.
    void replaceShowsTheShapeAndAsksToSaveFirst()
    {
        nextFile = Write(QStringLiteral("platte.svg"), kPlateSvg);
        form->ProgEdit->setFocus();
        // Typing makes the program modified, which is the condition for the question about saving.
        QTest::keyClicks(form->ProgEdit, QStringLiteral("vw 10"));
        QVERIFY(form->isWindowModified());
        // Answers that question with No: the typed line is given up and the import goes on.
        answers = {common::ResultNo};
        const bool shown = ImportWith([&](TImportDlg& dlg) {
            QCOMPARE(dlg.windowTitle(), common::Text(TextId::ImportCaption));
            // The path runs from x 20 to 60 and from y 50 to 80, and 100 units are 100 mm, which
            // gives 40 x 30. The hole lies inside and the caption, at y 90, does not count.
            QCOMPARE(dlg.GroesseLbl->text(), common::Text(TextId::ImportSize).arg("40", "30"));
            QVERIFY(dlg.UebersprungenLbl->text().contains(QString::fromUtf8("1 × ") +
                                                          common::Text(TextId::ImportSkippedText)));
            QVERIFY(dlg.HinweiseLbl->isHidden());
            QVERIFY(dlg.FehlerLbl->isHidden());
            // Options start at the command line's defaults.
            QCOMPARE(dlg.ToleranzEd->text(), QStringLiteral("0,02"));
            QCOMPARE(dlg.LueckeEd->text(), QStringLiteral("0,01"));
            QCOMPARE(dlg.MassstabEd->text(), QStringLiteral("1"));
            QVERIFY(dlg.EbenenEd->text().isEmpty());
            QVERIFY(!dlg.LageChk->isChecked());
            // The path is painted: blue contours on white.
            const QImage picture = dlg.VorschauBox->grab().toImage();
            int blue = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // Adds 1 for each pixel that is clearly blue. White has full red and green and
                    // is not counted, so an empty preview stays at 0.
                    blue += c.blue() > 150 && c.red() < 100 && c.green() < 100;
                }
            QVERIFY2(blue > 200, qPrintable(QString::number(blue)));
            Screenshot(dlg, "import-vorschau-test.png");
            // The question about saving belongs after the choice: a user who only looks at the
            // preview must not be asked.
            QVERIFY2(messages.isEmpty(), "nothing asked before the choice");
            QTest::mouseClick(dlg.ErsetzenBtn, Qt::LeftButton);
        });
        QVERIFY(shown);
        // Compares the whole list, so a second question would fail here too.
        QCOMPARE(messages, QStringList{common::Text(TextId::ProgramModified) + QStringLiteral("\r\n") +
                                       common::Text(TextId::SaveNow)});
        const Lines lines = form->EditorLines();
        QVERIFY(lines.size() > 5);
        QCOMPARE(lines.front(), std::string("* Import: platte.svg"));
        // The imported path ends with the wire back at the origin.
        QCOMPARE(lines.back(), std::string("zumpunkt 0 0"));
        // The program does not take over the name of the drawing.
        QCOMPARE(form->CurrentFileName(), QStringLiteral("namenlos.rmp"));
        QVERIFY2(form->isWindowModified(), "the imported program is not saved yet");
    }

    // Changing an option imports again; a refused number says why and
    // leaves nothing to take until it is right. Appending keeps the program
    // and its name and asks nothing.
    void optionsRecomputeAndAppendKeepsTheProgram()
    {
        nextFile = Write(QStringLiteral("quadrat.dxf"), kSquareDxf);
        const QString saved = dir.filePath(QStringLiteral("teil.rmp"));
        form->SetEditorLines({"zumpunkt 100 100"});
        // next is a copy of the hook set in init, taken before the assignment replaces it. Only
        // the save dialog is answered here; the import dialog still goes through the earlier hook
        // with its check of the filter.
        form->chooseFile = [&, next = form->chooseFile](TRumaScriptForm::FileDialog kind, const QString& start,
                                                        const QString& filter, const QString& preset) {
            return kind == TRumaScriptForm::FileDialog::SaveAs ? saved : next(kind, start, filter, preset);
        };
        // Gives the program a file name, so that the check at the end can tell whether appending
        // keeps it.
        QVERIFY(form->SaveAs());
        // The text now differs from the saved file, so the absence of a question later is not due
        // to an unchanged program.
        form->SetEditorLines({"zumpunkt 100 100", "zumpunkt 100 50"});
        const bool shown = ImportWith([&](TImportDlg& dlg) {
            // The four separate lines are measured together as one square of 20 mm.
            QCOMPARE(dlg.GroesseLbl->text(), common::Text(TextId::ImportSize).arg("20", "20"));
            // Decimal comma, as the fields show their numbers: 20 x 2.5 = 50 mm.
            Type(dlg.MassstabEd, QStringLiteral("2,5"));
            QCOMPARE(dlg.GroesseLbl->text(), common::Text(TextId::ImportSize).arg("50", "50"));
            // Below the smallest scale of 0,0001: the reason appears and both ways to take the
            // result are locked.
            Type(dlg.MassstabEd, QStringLiteral("0"));
            QVERIFY(dlg.FehlerLbl->isVisible());
            QCOMPARE(dlg.FehlerLbl->text(), common::Text(TextId::ImportNumberRange).arg("0,0001", "10000"));
            QVERIFY(!dlg.ErsetzenBtn->isEnabled());
            QVERIFY(!dlg.AnhaengenBtn->isEnabled());
            // A valid number clears the error again; 20 x 10 = 200 mm is then a warning only.
            Type(dlg.MassstabEd, QStringLiteral("10"));
            QVERIFY(dlg.FehlerLbl->isHidden());
            // 200 mm do not fit the working area: imported, but warned about.
            QVERIFY(dlg.HinweiseLbl->isVisible());
            QVERIFY(dlg.HinweiseLbl->text().contains(common::Text(TextId::ImportBeyondArea)
                                                         .arg(machine::Settings().MachineWidth)
                                                         .arg(machine::Settings().MachineHeight)));
            // Back to the true size, which the coordinates checked after the import depend on.
            Type(dlg.MassstabEd, QStringLiteral("1"));
            QVERIFY(dlg.HinweiseLbl->isHidden());
            QTest::mouseClick(dlg.LageChk, Qt::LeftButton);  // the square's own place, at the origin
            QVERIFY(dlg.AnhaengenBtn->isEnabled());
            QTest::mouseClick(dlg.AnhaengenBtn, Qt::LeftButton);
        });
        QVERIFY(shown);
        QVERIFY(messages.isEmpty());
        const Lines lines = form->EditorLines();
        // Also guards the next check, which reads the first three lines.
        QVERIFY(lines.size() > 4);
        // The old program comes first and unchanged, then the import's heading. The extra
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(Lines(lines.begin(), lines.begin() + 3),
                 (Lines{"zumpunkt 100 100", "zumpunkt 100 50", "* Import: quadrat.dxf"}));
        // This is the square's far corner as drawn. A shifted or scaled import would not contain
        // it.
        QVERIFY2(std::find(lines.begin(), lines.end(), "zumpunkt 20 20") != lines.end(), "kept in its place");
        QCOMPARE(form->CurrentFileName(), saved);
        QVERIFY(form->isWindowModified());
    }

    void cancelChangesNothing()
    {
        nextFile = Write(QStringLiteral("platte.svg"), kPlateSvg);
        form->SetEditorLines({"vw 10"});
        const QString name = form->CurrentFileName();
        QVERIFY(ImportWith([](TImportDlg& dlg) {
            // An option is changed first, so the import has been computed again and still nothing
            // of it may reach the editor.
            Type(dlg.ToleranzEd, QStringLiteral("0,5"));
            QTest::mouseClick(dlg.AbbrechenBtn, Qt::LeftButton);
        }));
        QCOMPARE(form->EditorLines(), Lines{"vw 10"});
        QCOMPARE(form->CurrentFileName(), name);
        // Cancelling replaces nothing, so there is no reason to ask about saving.
        QVERIFY(messages.isEmpty());

        // A file dialog cancelled shows no import dialog at all.
        nextFile.clear();
        // The timer finds no dialog to act on, so ImportWith returns false and the empty callback
        // is not called.
        QVERIFY(!ImportWith([](TImportDlg&) {}));
        QCOMPARE(form->EditorLines(), Lines{"vw 10"});
    }

    // A file that gives no program: the import's own sentence, nothing to take.
    void aFileThatCannotBeReadShowsTheImportsSentence()
    {
        // The path is never written to, so the import meets a file that does not exist.
        nextFile = dir.filePath(QStringLiteral("fehlt.dxf"));
        form->SetEditorLines({"vw 10"});
        QString shown;
        // The dialog still opens for such a file and shows the error itself, so the callback runs
        // and ImportWith returns true.
        QVERIFY(ImportWith([&](TImportDlg& dlg) {
            QVERIFY(dlg.FehlerLbl->isVisible());
            // Copied out, because the dialog's label cannot be read any more once the dialog has
            // closed.
            shown = dlg.FehlerLbl->text();
            QVERIFY(!dlg.ErsetzenBtn->isEnabled());
            QVERIFY(!dlg.AnhaengenBtn->isEnabled());
            QVERIFY(dlg.GroesseLbl->text().isEmpty());
            QTest::mouseClick(dlg.ErsetzenBtn, Qt::LeftButton);  // disabled: nothing happens
            // Still open, so the click on the locked button took nothing.
            QVERIFY(dlg.isVisible());
            QTest::mouseClick(dlg.AbbrechenBtn, Qt::LeftButton);
        }));
        // Runs the same import directly to get its error. The dialog must show exactly the
        // sentence made from that error.
        const import::ImportResult r = import::Import(nextFile.toStdString());
        QVERIFY(!r.ok);
        QCOMPARE(shown, import::MessageText(r.error, nextFile));
        // The second argument is left empty, so the shown text has to begin with the sentence and
        // the path but may add more after them.
        QVERIFY(shown.startsWith(common::Text(TextId::ImportUnreadable).arg(nextFile, QString())));
        QCOMPARE(form->EditorLines(), Lines{"vw 10"});
    }

    void helpOpensTheImportPage()
    {
        nextFile = Write(QStringLiteral("platte.svg"), kPlateSvg);
        int context = 0;
        QVERIFY(ImportWith([&](TImportDlg& dlg) {
            // With the dialog as context the connection ends together with it, so the reference to
            // context is not used later.
            connect(&dlg, &TImportDlg::helpRequested, &dlg, [&](int c) { context = c; });
            QTest::mouseClick(dlg.HilfeBtn, Qt::LeftButton);
            QVERIFY2(dlg.isVisible(), "the help stands beside the dialog");
        }));
        // Still 0 if the button sent no signal.
        QCOMPARE(context, mainwindow::kImportHelpContext);
        QFile contexts(folder + QStringLiteral("help/contexts.txt"));
        QVERIFY(contexts.open(QIODevice::ReadOnly));
        // Each entry has the number, a tab and the page, so this ties the context the dialog sends
        // to the import page. The next check makes sure that page is there.
        QVERIFY(contexts.readAll().contains(QByteArray::number(context) + "\timport.html"));
        QVERIFY(QFile::exists(folder + QStringLiteral("help/import.html")));
    }
};

// Hands the class over for a shared runner to start; this file has no main function of its own.
ruma::test::QtTestClass ImportTests() { return ruma::test::QtTestClassOf<ImportDialogTest>(); }

#include "importdialog_test.moc"
