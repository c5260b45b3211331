// Qt's own dialogs in the interface's language, and file dialogs that open
// large enough to read and remember the size the user left them at.
#include "common/filedialogs.h"
#include "common/qtlanguage.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace ruma::common;

class FileDialogsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("RumaCAD-test"));
        QCoreApplication::setApplicationName(QStringLiteral("filedialogs_test"));
    }

    void standardButtonsSpeakTheLanguageInUse()
    {
        QVERIFY(InstallQtTranslations(QStringLiteral("de")));
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QFileDialog dlg(nullptr, QStringLiteral("x"), dir.path());
        PrepareFileDialog(dlg);
        const auto* name = dlg.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
        QVERIFY(name);
        QVERIFY2(!name->text().contains(QStringLiteral("File name")), qPrintable(name->text()));

        // A language Qt has no texts for leaves them English and is no error.
        QVERIFY(!InstallQtTranslations(QStringLiteral("xx")));
        QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
                 QStringLiteral("Abbrechen"));
    }

    void fileDialogOpensLargeAndRemembersItsSize()
    {
        QSettings().remove(QStringLiteral("fileDialog"));
        {
            QFileDialog dlg(nullptr, QStringLiteral("x"), dir.path());
            PrepareFileDialog(dlg);
            QVERIFY(dlg.testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dlg.viewMode(), QFileDialog::Detail);
            dlg.show();
            // Room for the name, size, type and date columns, yet on the screen.
            QVERIFY(dlg.width() >= 700 && dlg.height() >= 500);
            QVERIFY(dlg.screen()->availableGeometry().size().expandedTo(dlg.size()) ==
                    dlg.screen()->availableGeometry().size());
            dlg.resize(700, 620);
            QApplication::processEvents();
            dlg.reject();
        }
        QFileDialog again(nullptr, QStringLiteral("y"), dir.path());
        PrepareFileDialog(again);
        again.show();
        QCOMPARE(again.size(), QSize(700, 620));
        again.reject();
    }
};

QTEST_MAIN(FileDialogsTest)
#include "filedialogs_test.moc"
