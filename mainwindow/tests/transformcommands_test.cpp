// The main window's stretch, move, workpiece size and print commands, with
// their dialogs answered by the test.
#include "rumascriptformfixture.h"

#include <QDir>
#include <QFile>

using namespace ruma;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Each case sets the answers in factor and offsets and triggers a menu item; the dialog hooks read
// these members only when they run, so an answer may change between two triggers.
class TransformCommandsTest : public ruma::test::RumaScriptFormFixture {
    Q_OBJECT

    std::optional<double> factor;
    // The shift in x and then in y; no value stands for a cancelled dialog, as with factor.
    std::optional<std::pair<int, int>> offsets;
    int dialogs = 0;
    std::vector<production::PrintDocument> printed;

private slots:
    // Qt Test runs this before each case. The hooks belong to the form, so they have to be set
    // again after MakeForm. factor and offsets keep their old values, so a case that opens a
    // dialog sets its own answer first.
    void init()
    {
        MakeForm();
        printed.clear();
        dialogs = 0;
        // The comma operator counts the call and then returns the answer, so a case can tell a
        // cancelled dialog from one that never opened.
        form->askStretchFactor = [this] { return ++dialogs, factor; };
        form->askMoveOffsets = [this] { return ++dialogs, offsets; };
        form->showPrintDialog = [this](const production::PrintDocument& doc) { printed.push_back(doc); };
    }

    void stretchRewritesTheEditorAndRecordsItsUndo()
    {
        form->SetEditorLines({"Zumpunkt 10 20", "bl 90 20", "bo 10 20 5 5", "zu"});
        // With a cancelled dialog even the capital Z has to survive, which shows that the text was
        // not rewritten with the same numbers.
        factor = std::nullopt;
        form->StretchItem->trigger();
        QCOMPARE(dialogs, 1);
        QCOMPARE(form->EditorLines(), (Lines{"Zumpunkt 10 20", "bl 90 20", "bo 10 20 5 5", "zu"}));
        QVERIFY(drawing->stretches.empty());

        factor = 2;
        form->StretchItem->trigger();
        // All the numbers double, including the last two of bo, from 5 5 to 10 10, and the
        // rewritten command word comes out in lower case.
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 20 40", "bl 90 40", "bo 20 40 10 10", "zu"}));
        QCOMPARE(drawing->stretches, std::vector<double>{2});
        // The drawing window's undo stretches by the inverse factor and is no new stretch.
        QVERIFY(form->StretchBy(0.5, false));
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 10 20", "bl 90 20", "bo 10 20 5 5", "zu"}));
        QCOMPARE(drawing->stretches.size(), size_t(1));
        // The editor's own undo takes the stretch back in one step.
        form->ProgEdit->undo();
        // Only the stretch by 0.5 is undone, so the doubled program returns and not the one first
        // entered.
        QCOMPARE(form->EditorLines(), (Lines{"zumpunkt 20 40", "bl 90 40", "bo 20 40 10 10", "zu"}));
    }

    void stretchThatWouldOverflowChangesNothing()
    {
        // 1e300 times 1e10 exceeds the range of a double, about 1.8e308. The first line would fit,
        // yet it must stay as it is too: the stretch applies to the whole program or not at all.
        // The message carries 2 for the second line.
        form->SetEditorLines({"zp 1 1", "zp 1e300 1"});
        factor = 1e10;
        form->StretchItem->trigger();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0], common::Text(ruma::TextId::NumbersTooLarge).arg(2));
        QCOMPARE(form->EditorLines(), (Lines{"zp 1 1", "zp 1e300 1"}));
    }

    void moveIsClampedAndKeepsTheReturnToTheOrigin()
    {
        form->SetEditorLines({"zp 5 10", "zp 40 30", "zumursprung"});
        // The smallest x is 5, so the shift of -10 is cut to -5 for all points: 5 becomes 0 and 40
        // becomes 35. The shift in y stays 4.
        offsets = std::pair{-10, 4};
        form->MoveItem->trigger();
        QCOMPARE(form->EditorLines(), (Lines{"zp 0 14", "zp 35 34", "zumursprung"}));
        // The drawing window asks for the same dialog.
        offsets = std::nullopt;
        emit drawing->MoveRequested();
        QCOMPARE(dialogs, 2);
        QCOMPARE(form->EditorLines(), (Lines{"zp 0 14", "zp 35 34", "zumursprung"}));
    }

    void workpieceSizeShowsTheMeasuredDrawing()
    {
        // Start values the drawing cannot yield, so the comparisons fail if the hook is never
        // called.
        double x = -1, y = -1;
        form->showDimensions = [&](double maxX, double maxY) { x = maxX, y = maxY; };
        form->SetEditorLines({"zp 120 0", "zp 120 80", "zp 0 80", "zu"});
        form->SizeItem->trigger();
        QCOMPARE(x, 120.0);
        QCOMPARE(y, 80.0);
    }

    void printChecksTheProgramFirst()
    {
        // Four points and the closing command are too few to print, while the five points further
        // down are enough. The single message shows that the question about the untitled program
        // is not reached.
        form->SetEditorLines({"zp 1 1", "zp 2 2", "zp 3 3", "zp 4 4", "zu"});
        form->PrintItem->trigger();
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::TooShortToPrint)});
        QVERIFY(printed.empty());

        // Untitled: the question; no ends it.
        messages.clear();
        form->SetEditorLines({"zp 1 1", "zp 2 2", "zp 3 3", "zp 4 4", "zp 5 5", "zu"});
        answers = {common::ResultNo};
        form->PrintItem->trigger();
        QCOMPARE(messages, QStringList{common::Text(ruma::TextId::ProgramUntitled) + QStringLiteral("\r\n") +
                                       common::Text(ruma::TextId::SaveNow)});
        QVERIFY(printed.empty());

        // Yes saves, and the saved program is printed.
        messages.clear();
        answers = {common::ResultYes};
        nextFile = dir.filePath(QStringLiteral("teil"));
        form->PrintItem->trigger();
        QCOMPARE(printed.size(), size_t(1));
        const production::PrintDocument& doc = printed[0];
        QCOMPARE(doc.mode, production::PrintMode::Listing);
        QCOMPARE(production::TitleName(doc.fileName), QStringLiteral("teil"));
        QCOMPARE(doc.lines, form->EditorLines());
        QCOMPARE(doc.user, QStringLiteral("anna"));
        QCOMPARE(doc.group, QStringLiteral("gruppe1"));
        QCOMPARE(doc.version, QStringLiteral("2.85"));
        QCOMPARE(doc.versionDate, QStringLiteral("28.04.11"));
    }
};

// Hands the class, which is defined only in this source, to a runner outside it.
ruma::test::QtTestClass TransformTests() { return ruma::test::QtTestClassOf<TransformCommandsTest>(); }
#include "transformcommands_test.moc"
