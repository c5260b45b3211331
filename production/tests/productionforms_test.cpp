// The production windows offscreen: the production list form on a list
// file, the sending dialog against a job server started here, and the job
// server's form. With RUMA_SCREENSHOT_DIR set, each window is saved there.
#include "production/netzcutterdlg.h"
#include "production/produktlistenform.h"
#include "production/serverform.h"

#include "common/fileio.h"
#include "common/translations.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <thread>

using namespace ruma::production;

namespace {

// Binary mode keeps the "\r\n" of the test texts byte for byte. The stream is a temporary, so the
// file is flushed and closed before the next statement reads it. The folder must exist already: a
// stream creates the file, but no folder.
void Write(const QString& path, const std::string& text)
{
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

void Screenshot(QWidget& w, const char* name)
{
    const QByteArray dir = qgetenv("RUMA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Runs the steps inside the dialog's modal loop; returns exec()'s result.
int Run(QDialog& dlg, const std::function<void()>& steps)
{
    // exec() blocks, so the steps are queued first and run once its event loop turns. The lambda
    // may hold its captures by reference because this frame stays alive until exec() returns.
    QTimer::singleShot(0, &dlg, [&] {
        steps();
        // A failed QVERIFY or QCOMPARE in the steps returns from the lambda only, which would
        // leave the dialog open and exec() waiting. 99 is neither Accepted (1) nor Rejected (0),
        // so a dialog closed here cannot pass for one closed by its own buttons.
        if (dlg.isVisible())
            dlg.done(99);
    });
    return dlg.exec();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, on one object with one m_dir. The
// slots keep apart by using different files in it: gruppen.lst and maschine/ for the production
// list, netcut.lst and jobs/ for sending, serverjobs/ for the server's form. Tests that need a
// missing file make a temporary folder of their own.
class ProductionFormsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    // Qt Test calls the slot of this name once before the tests, and skips them when it fails. The
    // translations have to be loaded by then because the tests compare labels and messages with
    // ruma::common::Text().
    void initTestCase()
    {
        QVERIFY(ruma::common::OpenTranslations(QStringLiteral(RUMA_DATA_DIR "/rumacad-fl.abs")));
        QVERIFY(m_dir.isValid());
    }

    void productionListShowsColoursAndReturnsTheChosenJob()
    {
        QDir().mkpath(Path("maschine/Konstruktion"));
        Write(Path("gruppen.lst"), "Konstruktion\r\nVertrieb\r\n");
        // The titles are the server's own with Maschinist added at the end, so the operator is the
        // last field of a line in the file. Job 3 has count 0, job 2 has count 2, and job 1 has an
        // empty count and a file name without its user's prefix.
        Write(Path("maschine/Konstruktion/produktionsliste.lst"),
              std::string(kListHeader) +
                  ";Maschinist\r\n"
                  "3;16.12.2026;14:00:00;meier;Konstruktion;/home/werkstatt/rumacad/programme/maschine/"
                  "Konstruktion/meier-Kontur-mit-langem-Namen.rmp;neu;0;;\r\n"
                  "2;16.12.2026;13:00:00;schulz;Konstruktion;/j/Konstruktion/schulz-Deckel.rmp;produziert;2;"
                  "17 Dec 2026;08:00:00;Paul\r\n"
                  "1;15.12.2026;09:00:00;otto;Konstruktion;/j/Konstruktion/Platte.rmp;neu;;;\r\n");
        TProduktlistenForm form;
        form.setFolders(m_dir.path(), Path("maschine/"), QString());
        const int result = Run(form, [&] {
            // No group yet: the group panel comes first, OK only with a choice.
            QVERIFY(form.GruppenListenPnl->isVisible());
            QCOMPARE(form.GruppenLst->count(), 2);
            QVERIFY(!form.OKBtn->isEnabled());
            Screenshot(form, "produktlistenform-gruppen");
            form.GruppenLst->setCurrentRow(0);
            QVERIFY(form.OKBtn->isEnabled());
            QTest::mouseClick(form.OKBtn, Qt::LeftButton);
            QVERIFY(!form.GruppenListenPnl->isVisible());
            QCOMPARE(form.GruppenLbl->text(), QStringLiteral("Konstruktion"));
            QCOMPARE(form.DatenGrid->rowCount(), 3);
            // The folder and the user's prefix are cut off: "meier-Kontur-mit-langem-Namen.rmp" of
            // user meier becomes "Kontur-mit-langem-Namen.rmp". Job 1 belongs to otto and has no
            // such prefix, so "Platte.rmp" stays whole.
            QCOMPARE(form.DatenGrid->item(0, 4)->text(), QStringLiteral("Kontur-mit-langem-Namen.rmp"));
            QCOMPARE(form.DatenGrid->item(2, 4)->text(), QStringLiteral("Platte.rmp"));
            // Every field under its own title, dates German.
            QCOMPARE(form.DatenGrid->horizontalHeaderItem(7)->text(), QStringLiteral("Anzahl"));
            QCOMPARE(form.DatenGrid->item(1, 7)->text(), QStringLiteral("2"));
            // The grid's order differs from the file's. In job 2's line Paul is the last field,
            // after the date and time of cutting; in the grid he stands in column 8, before them
            // in 9 and 10. The date "17 Dec 2026" comes out as "17.12.2026".
            QCOMPARE(form.DatenGrid->horizontalHeaderItem(8)->text(), QStringLiteral("Maschinist"));
            QCOMPARE(form.DatenGrid->item(1, 8)->text(), QStringLiteral("Paul"));
            QCOMPARE(form.DatenGrid->item(1, 9)->text(), QStringLiteral("17.12.2026"));
            QCOMPARE(form.DatenGrid->item(1, 10)->text(), QStringLiteral("08:00:00"));
            // The long path does not push any column out of sight, and each
            // title shows whole.
            const QFontMetrics bold = [&] {
                QFont f = form.DatenGrid->font();
                f.setBold(true);
                return QFontMetrics(f);
            }();
            for (int c = 0; c < 11; ++c) {
                const QRect cell = form.DatenGrid->visualRect(form.DatenGrid->model()->index(0, c));
                QVERIFY2(cell.right() < form.DatenGrid->viewport()->width(),
                         qPrintable(QStringLiteral("%1: %2 >= %3")
                                        .arg(c)
                                        .arg(cell.right())
                                        .arg(form.DatenGrid->viewport()->width())));
                if (c != 4 && c != 5)
                    QVERIFY(cell.width() >= bold.horizontalAdvance(form.DatenGrid->horizontalHeaderItem(c)->text()));
            }
            QCOMPARE(form.DatenGrid->item(0, 5)->toolTip(), form.DatenGrid->item(0, 5)->text());
            QCOMPARE(form.DatenGrid->item(0, 4)->toolTip(), form.DatenGrid->item(0, 4)->text());
            // Colours: selection dark blue, a job not cut yet (count empty
            // or 0) pale green, a job cut grey.
            form.DatenGrid->selectRow(1);
            QCoreApplication::processEvents();
            const QImage img = form.DatenGrid->viewport()->grab().toImage();
            // Samples the status column two pixels inside its right edge, at half the row's
            // height. It reads the picture taken above, so it does not see a selection made later.
            auto colourOfRow = [&](int row) {
                const QRect r = form.DatenGrid->visualItemRect(form.DatenGrid->item(row, 6));
                return img.pixelColor(r.right() - 2, r.center().y());
            };
            QCOMPARE(colourOfRow(0), QColor(0xF4, 0xFF, 0xF0));
            QCOMPARE(colourOfRow(1), QColor(0x00, 0x40, 0x80));
            QCOMPARE(colourOfRow(2), QColor(0xF4, 0xFF, 0xF0));
            // The selection colour hides a row's own colour, so another row is selected to see the
            // grey of job 2, and a new picture is taken.
            form.DatenGrid->selectRow(0);
            QCoreApplication::processEvents();
            QCOMPARE(form.DatenGrid->viewport()->grab().toImage().pixelColor(
                         form.DatenGrid->visualItemRect(form.DatenGrid->item(1, 6)).right() - 2,
                         form.DatenGrid->visualItemRect(form.DatenGrid->item(1, 6)).center().y()),
                     QColor(0xEA, 0xEA, 0xEA));
            form.DatenGrid->selectRow(1);
            QCoreApplication::processEvents();
            Screenshot(form, "produktlistenform");
            // A job arriving while the list is open: it shows on top, the
            // job chosen stays chosen.
            Write(
                Path("maschine/Konstruktion/produktionsliste.lst"),
                ruma::common::ReadWholeFile(Path("maschine/Konstruktion/produktionsliste.lst").toStdString(), 1 << 20)
                    .bytes.insert(std::string(kListHeader).size() + std::string(";Maschinist\r\n").size(),
                                  "4;17.12.2026;09:00:00;anna;Konstruktion;/j/Konstruktion/anna-Ring.rmp;neu;0;;\r\n"));
            // The new line was put in directly behind the title line, where the newest job
            // belongs. The rows move down by one, so job 2 goes from row 1 to row 2, and the
            // selection has to follow the job instead of the row index.
            form.refresh();
            QCOMPARE(form.DatenGrid->rowCount(), 4);
            QCOMPARE(form.DatenGrid->item(0, 4)->text(), QStringLiteral("Ring.rmp"));
            QCOMPARE(form.DatenGrid->currentRow(), 2);
            QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(form.chosenNr(), 2L);
        QCOMPARE(form.chosenFile(), QStringLiteral("/j/Konstruktion/schulz-Deckel.rmp"));
        QCOMPARE(form.listFile(), Path("maschine/Konstruktion/produktionsliste.lst"));
        QCOMPARE(form.group(), QStringLiteral("Konstruktion"));

        // The next opening starts with the group of last time; cancel
        // chooses nothing; a group without list shows one empty row.
        TProduktlistenForm again;
        again.setFolders(m_dir.path(), Path("maschine/"), QStringLiteral("Konstruktion"));
        QCOMPARE(Run(again,
                     [&] {
                         QVERIFY(!again.GruppenListenPnl->isVisible());
                         QCOMPARE(again.DatenGrid->rowCount(), 4);
                         // Vertrieb is in the group list, but no folder or production list was
                         // made for it. listFile() goes empty, so the list of the group shown
                         // before is not kept.
                         again.loadGroup(QStringLiteral("Vertrieb"));
                         QCOMPARE(again.DatenGrid->rowCount(), 1);
                         QVERIFY(again.listFile().isEmpty());
                         QTest::mouseClick(again.SpeedButton3, Qt::LeftButton);
                     }),
                 int(QDialog::Rejected));
        QCOMPARE(again.chosenNr(), 0L);
    }

    void missingGroupListIsShownInRed()
    {
        QTemporaryDir empty;
        TProduktlistenForm form;
        form.setFolders(empty.path(), empty.path(), QString());
        Run(form, [&] {
            QVERIFY(form.GruppenListenPnl->isVisible());
            QCOMPARE(form.Panel9->text(), ruma::common::Text(ruma::TextId::GroupListMissing));
            QVERIFY(form.Panel9->font().bold());
            QCOMPARE(form.GruppenLst->count(), 0);
        });
    }

    void sendingDialogSendsToAServerAndEditsTheList()
    {
        JobServerConfig cfg;
        cfg.bindAddress = "127.0.0.1";
        // Port 0 lets the system pick a free port, so the test does not collide with another
        // server. The real number is known only after Start(), which is why the dialog gets
        // server.port() further down.
        cfg.port = 0;
        cfg.computerName = "Werkstatt2";
        cfg.baseFolder = Path("jobs").toStdString();
        LoadReplyTexts(cfg);
        JobServer server(cfg, nullptr);
        std::string why;
        QVERIFY2(server.Start(&why), why.c_str());

        // Each line is a name and an address. From "\\WERKSTATT2\auftraege" the button shows just
        // the computer, "WERKSTATT2". The second machine has no address, for the failing transfer
        // below, and the third lets the test see a button vanish after editing.
        Write(Path("netcut.lst"), "\\\\WERKSTATT2\\auftraege;127.0.0.1\r\nLeer;\r\nDritte;10.0.0.3\r\n");
        TNetzCutterDlg dlg;
        QStringList errors;
        // Set before setProgramFolder(), which reads the list and reports through this hook when
        // it is missing. The collected texts must be empty at the end.
        dlg.showError = [&](const QString& t) { errors << t; };
        dlg.setJob("meier", "Konstruktion", "meier-Kontur.rmp", {"gerade 10", "links 90", "gerade 5"});
        dlg.setProgramFolder(m_dir.path());
        dlg.setPort(server.port());
        // Short pauses keep the test quick, yet leave time for the 20 ms timer below to fire at
        // least five times during the transfer.
        dlg.setPauses(100, 100, 20);
        JobClientLimits limits;
        limits.connectMs = 2000;
        limits.greetingMs = 2000;
        dlg.setLimits(limits);
        Run(dlg, [&] {
            QCOMPARE(dlg.size(), QSize(701, 442));
            QVERIFY(dlg.mbtn[0]->isVisible());
            QCOMPARE(dlg.mbtn[0]->text(), QStringLiteral("WERKSTATT2"));
            QCOMPARE(dlg.mlbl[0]->text(), QStringLiteral("127.0.0.1"));
            QVERIFY(dlg.mbtn[2]->isVisible());
            QVERIFY(!dlg.mbtn[3]->isVisible());
            QVERIFY(!dlg.SendBtn->isEnabled());
            QVERIFY(!dlg.MaschinenBtn->isEnabled());
            Screenshot(dlg, "netzcutterdlg-maschinen");

            QTest::mouseClick(dlg.mbtn[0], Qt::LeftButton);
            QVERIFY(dlg.SendBtn->isEnabled());
            QCOMPARE(dlg.ipLbl->text(), QStringLiteral("127.0.0.1"));
            // The window keeps working while the transfer waits.
            int ticks = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
            tick.start(20);
            // The click returns only when the transfer is over, since the result is checked right
            // after it. Ticks counted in between therefore show that the dialog runs events while
            // it waits.
            QTest::mouseClick(dlg.SendBtn, Qt::LeftButton);
            tick.stop();
            QVERIFY(ticks >= 5);
            // Page 0 holds the machines, page 1 the transfer and page 2 the list editor.
            QCOMPARE(dlg.Notebook1->currentIndex(), 1);
            QCOMPARE(dlg.comp2lbl->text(), QStringLiteral("WERKSTATT2"));
            const QStringList shown = dlg.ProgMemo->toPlainText().split(QLatin1Char('\n'));
            QCOMPARE(shown, (QStringList{"gerade 10", "links 90", "gerade 5", "Auftrag empfangen"}));
            QVERIFY(dlg.Messagememo->toPlainText().contains(ruma::common::Text(ruma::TextId::ReplyFrom) +
                                                            QStringLiteral("werkstatt2")));
            QVERIFY(dlg.SendBtn->isEnabled());
            QVERIFY(dlg.MaschinenBtn->isEnabled());
            Screenshot(dlg, "netzcutterdlg-senden");

            // An empty address fails with text 440 and needs a new choice.
            QTest::mouseClick(dlg.MaschinenBtn, Qt::LeftButton);
            QCOMPARE(dlg.Notebook1->currentIndex(), 0);
            QVERIFY(!dlg.SendBtn->isEnabled());
            QTest::mouseClick(dlg.mbtn[1], Qt::LeftButton);
            QTest::mouseClick(dlg.SendBtn, Qt::LeftButton);
            QCOMPARE(dlg.Messagememo->toPlainText(), ruma::common::Text(ruma::TextId::TransferFailed));
            QVERIFY(!dlg.SendBtn->isEnabled());
            QTest::mouseClick(dlg.MaschinenBtn, Qt::LeftButton);

            // The right mouse button opens the list; two lines leave two buttons.
            QTest::mouseClick(dlg.mbtn[0], Qt::RightButton);
            QCOMPARE(dlg.Notebook1->currentIndex(), 2);
            QVERIFY(dlg.MaschinenBtn->isEnabled());
            dlg.Memo1->setPlainText(QStringLiteral("Säge;127.0.0.1\nZwei;10.0.0.2"));
            Screenshot(dlg, "netzcutterdlg-liste");
            // On the editor page this button takes over the edited list: it writes netcut.lst,
            // fills the buttons anew and returns to page 0.
            QTest::mouseClick(dlg.MaschinenBtn, Qt::LeftButton);
            QCOMPARE(dlg.Notebook1->currentIndex(), 0);
            QVERIFY(dlg.mbtn[1]->isVisible());
            QVERIFY(!dlg.mbtn[2]->isVisible());
            QCOMPARE(dlg.mbtn[0]->text(), QStringLiteral("Säge"));
        });
        QVERIFY(errors.isEmpty());
        // "ä" is one byte, 0xE4, in the file, not the two of UTF-8. The memo's single "\n" becomes
        // "\r\n", and the last line gets an ending too.
        QCOMPARE(ruma::common::ReadWholeFile(Path("netcut.lst").toStdString(), 1000).bytes,
                 std::string("S\xe4ge;127.0.0.1\r\nZwei;10.0.0.2\r\n"));
        QVERIFY(QFile::exists(Path("jobs/Konstruktion/meier-Kontur.rmp")));
    }

    void sendingDialogWithoutListSaysSo()
    {
        QTemporaryDir empty;
        TNetzCutterDlg dlg;
        QStringList errors;
        dlg.showError = [&](const QString& t) { errors << t; };
        dlg.setProgramFolder(empty.path());
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors[0].contains(QStringLiteral("netcut.lst")));
        // isVisible() would be false for each button of a dialog that is not shown; isVisibleTo()
        // tells whether the button would appear if it were.
        for (QPushButton* b : dlg.mbtn)
            QVERIFY(!b->isVisibleTo(&dlg));
        QVERIFY(!NetCuttersConfigured(empty.path().toStdString()));
        Write(empty.path() + "/netcut.lst", "unknown;0.0.0.0\r\n");
        QVERIFY(!NetCuttersConfigured(empty.path().toStdString()));
        Write(empty.path() + "/netcut.lst", "Saege;1.2.3.4\r\n");
        QVERIFY(NetCuttersConfigured(empty.path().toStdString()));
    }

    void serverFormShowsTheLastJob()
    {
        JobServerConfig cfg;
        cfg.bindAddress = "127.0.0.1";
        cfg.port = 0;
        cfg.computerName = "w";
        cfg.baseFolder = Path("serverjobs").toStdString();
        LoadReplyTexts(cfg);
        QString why;
        JobService service;
        QVERIFY(service.Start(cfg, &why));
        TServerForm form(service);
        QCOMPARE(form.Memo1->toPlainText(), ruma::common::Text(ruma::TextId::JobServerReady));
        QCOMPARE(form.SpeedButton1->text(), ruma::common::Text(ruma::TextId::ShowFileButton));
        QSignalSpy handled(&form, &TServerForm::jobHandled);
        const std::uint16_t port = form.server()->port();
        // The job is sent from a second thread while this one keeps the event loop going for the
        // form. The port is copied into the lambda. The names go out as single-byte text, 0xFC for
        // "ü", and must show as "müller".
        std::thread sender(
            [port] { SendJob("127.0.0.1", port, "m\xfcller", "Konstruktion", "m\xfcller-a.rmp", {"x"}); });
        QTRY_COMPARE(handled.count(), 1);
        sender.join();
        QCOMPARE(form.BenutzerLbl->text(), QStringLiteral("müller"));
        QCOMPARE(form.GruppenLbl->text(), QStringLiteral("Konstruktion"));
        QCOMPARE(form.DateiLbl->text(), QStringLiteral("müller-a.rmp"));
        // Replaces the file dialog, which would wait for a user. The path spells "ü" as two UTF-8
        // bytes, although the job name came in with one.
        form.chooseFile = [this] { return Path("serverjobs/Konstruktion/m\xc3\xbcller-a.rmp"); };
        QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
        QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("x\n"));
        form.show();
        Screenshot(form, "serverform");
    }
};

QTEST_MAIN(ProductionFormsTest)
#include "productionforms_test.moc"
