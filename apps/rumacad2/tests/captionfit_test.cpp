// Every window and dialog in both interface languages at 1366 x 768: no
// caption is wider than the widget that shows it. German captions were
// placed by hand for German texts; an English text (or a longer new German
// one) that does not fit shows up here with its window, widget and widths.
#include "copyfolder.h"
#include "screenshot.h"
#include "common/messagedlg.h"
#include "common/translations.h"
#include "config/configform.h"
#include "drawing/dialogs/massedlg.h"
#include "drawing/dialogs/streckdlg.h"
#include "drawing/dialogs/versatzdlg.h"
#include "drawing/ui/bilddlg.h"
#include "drawing/ui/fangdlg.h"
#include "drawing/ui/grafikwin.h"
#include "drawing/ui/grafikwinaccess.h"
#include "drawing/ui/homerundlg.h"
#include "drawing/ui/pastellform.h"
#include "drawing/ui/punktdlg.h"
#include "drawing/ui/rastdlg.h"
#include "drawing/ui/textdlg.h"
#include "machine/settings.h"
#include "mainwindow/importdlg.h"
#include "mainwindow/importpreview.h"
#include "mainwindow/replacedlg.h"
#include "mainwindow/rumascriptform.h"
#include "mainwindow/sampledlg.h"
#include "production/benutzerdlg.h"
#include "production/netzcutterdlg.h"
#include "production/printdlg.h"
#include "production/produktlistenform.h"
#include "startwizard/startform.h"
#include "startwizard/startprofidlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ruma;

namespace {

// Pairs are parked as character 1 while the single marks are removed, then come back as one
// ampersand: "Cut && &Print" becomes "Cut & Print".
QString Plain(QString text)
{
    // "&&" is one ampersand, a single "&" marks the accelerator and takes no room.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QChar(1), QChar('&'));
    return text;
}

// A caption of several lines needs the width of its longest line, not of the whole text. Empty
// text gives 0.
int Widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split('\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The captions of the visible widgets of window that do not fit.
QStringList Overflows(QWidget& window, const QString& name)
{
    QStringList out;
    // Counts the captions measured, whether they fit or not. If it stays 0, that is reported as a
    // problem at the end, since a window where nothing was measured would otherwise pass.
    int seen = 0;
    auto report = [&](const QWidget* w, const QString& text, int need, int have) {
        ++seen;
        // One pixel of excess is tolerated: a need of 81 in 80 passes, 82 is reported.
        if (need > have + 1)
            out << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                       .arg(name,
                            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName(),
                            text)
                       .arg(need)
                       .arg(have);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Widgets on a notebook page that is not in front count as hidden here, which is why
        // Walk() turns every page and measures again.
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Wrapped labels break their text to the width they get, and rich text holds markup
            // that would be measured as characters, so neither can be judged by the plain width of
            // its lines.
            if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText ||
                Qt::mightBeRichText(l->text()))
                continue;
            // A label treats "&" as an accelerator mark only when it has a buddy; without one the
            // character is drawn and has to be measured.
            const QString text = l->buddy() ? Plain(l->text()) : l->text();
            // The margin lies inside contentsRect(), so it is added on both sides. The indent is
            // -1 when unset and must not reduce the need: text of 60 px with margin 2 and indent
            // -1 needs 64 px.
            report(l, text, Widest(fm, text) + 2 * l->margin() + std::max(0, l->indent()), l->contentsRect().width());
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            // The size hint already includes the indicator and its gap, so it is compared with the
            // full width of the widget.
            report(c, c->text(), c->sizeHint().width(), c->width());
        } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
            report(r, r->text(), r->sizeHint().width(), r->width());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            // Measured from the text rather than the size hint, which can ask for more room than
            // the caption takes. Text of 70 px with a 16 px icon needs 70 + 20 + 8 = 98 px, so a
            // button of 97 px passes and one of 96 px is reported.
            report(b, b->text(), Widest(fm, Plain(b->text())) + icon + 8, b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty())
                report(g, g->title(), Widest(fm, Plain(g->title())) + 16, g->width());
        }
    }
    if (seen == 0)
        out << name + QStringLiteral(": no caption found to measure");
    return out;
}

// Shows the window, walks it (each page of a notebook in turn) and closes it.
QStringList Walk(QWidget& window, const QString& name, const char* screenshot = nullptr)
{
    window.show();
    // Sizes count only once the window is really on screen. A failure is returned as a problem, so
    // the remaining windows are still walked.
    if (!QTest::qWaitForWindowExposed(&window))
        return {name + QStringLiteral(": not shown")};
    QStringList out;
    const QList<QTabWidget*> tabs = window.findChildren<QTabWidget*>();
    const QList<QStackedWidget*> stacks = window.findChildren<QStackedWidget*>();
    // Notebooks come first because a QTabWidget keeps its pages in a QStackedWidget of its own,
    // which findChildren() also returns. Only the first notebook, or else the first stack, is
    // walked.
    if (!tabs.isEmpty()) {
        QTabWidget* t = tabs.first();
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            // Lets the page just turned to be laid out before its widgets are measured.
            QCoreApplication::processEvents();
            out << Overflows(window, name + '/' + t->tabText(i));
        }
    } else if (!stacks.isEmpty()) {
        QStackedWidget* s = stacks.first();
        for (int i = 0; i < s->count(); ++i) {
            s->setCurrentIndex(i);
            QCoreApplication::processEvents();
            out << Overflows(window, name + QStringLiteral("/page %1").arg(i));
        }
    } else {
        out << Overflows(window, name);
    }
    // Screenshots are taken in the English run only, and show the page walked last.
    if (screenshot && common::TranslationsLanguage() == QLatin1String("en"))
        test::Screenshot(window, screenshot);
    window.hide();
    // Unnamed widgets of the same class with the same caption and widths give identical lines,
    // which are kept once. A misfit outside the notebook still appears for each page, because the
    // page is part of the line.
    out.removeDuplicates();
    return out;
}

}  // namespace

// Works on a temporary copy of the data folder and runs the one check once per language. Misfits
// are collected through all windows and judged at the end, so a single run lists them together.
class CaptionFitTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Ends with a slash, so file names are appended to it directly.
    QString folder;

    // Replaces the store that is open. The language is set even if opening fails, so callers have
    // to check the result.
    bool Open(const char* store, const char* language)
    {
        common::CloseTranslations();
        const bool ok = common::OpenTranslations(folder + QString::fromLatin1(store));
        common::SetTranslationsLanguage(QString::fromLatin1(language));
        return ok;
    }

private slots:
    void initTestCase()
    {
        folder = dir.filePath(QStringLiteral("home")) + '/';
        QVERIFY(test::CopyFolder(QStringLiteral(RUMA_DATA_DIR), folder));
    }
    void cleanupTestCase() { common::CloseTranslations(); }

    void everyCaptionFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << QStringLiteral("de");
        QTest::newRow("en") << QStringLiteral("en");
    }

    void everyCaptionFits()
    {
        QFETCH(QString, language);
        const bool en = language == QLatin1String("en");
        QVERIFY(Open(en ? "rumacad-en.abs" : "rumacad-fl.abs", en ? "en" : "de"));
        // The settings are shared by the whole process; starting from defaults keeps one language
        // run from affecting the next.
        machine::Settings() = machine::TSettings{};
        machine::Settings().ProductionMode = true;
        QStringList problems;

        {
            // The main window holds pointers to access and controller. They are declared before it
            // and so destroyed after it.
            drawing::GrafikWinAccess access;
            drawing::NoController controller;
            mainwindow::TRumaScriptForm form(mainwindow::MainWindowOptions{folder, QString()}, &access, &controller);
            // The message and login hooks are replaced before StartUp(), so that no modal dialog
            // waits for an operator.
            form.showMessage = [](const QString&, std::uint8_t, std::uint16_t) { return int(common::ResultOk); };
            form.askLogin = [](bool, QString& user, QString& group) {
                user = QStringLiteral("anna");
                group = QStringLiteral("maschine");
                return true;
            };
            access.FollowMainWindow(&form);
            form.show();
            QVERIFY(form.StartUp());
            form.resize(1366, 768);
            problems << Walk(form, QStringLiteral("main window"));
            drawing::TGrafikWin& win = access.Window();
            win.showMessage = [](const QString&, int) {};
            win.resize(1366, 768);
            problems << Walk(win, QStringLiteral("drawing window"));
        }

        startwizard::StartWizardModel::Inputs in;
        in.length = 450;
        in.blockWidth = 120;
        in.blockHeight = 80;
        std::unique_ptr<mainwindow::ImportPreview> importPreview;  // outlives the import dialog it feeds
        // Holds functions that build the dialogs, not the dialogs themselves: each is made when
        // its turn comes and destroyed before the next. Some capture locals by reference, so those
        // must stay alive until the loop ends.
        const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
            {"start wizard", [&] { return std::make_unique<startwizard::TStartForm>(in, folder, nullptr); }},
            {"start dialog", [] { return std::make_unique<startwizard::TStartProfiDlg>(150, 350, nullptr); }},
            {"production list", [] { return std::make_unique<production::TProduktlistenForm>(); }},
            {"print dialog", [] { return std::make_unique<production::TPrintDlg>(production::PrintDocument{}); }},
            {"sending dialog", [] { return std::make_unique<production::TNetzCutterDlg>(); }},
            {"login", [] { return std::make_unique<production::TBenutzerDlg>(); }},
            {"replace dialog", [] { return std::make_unique<mainwindow::TReplaceDlg>(QStringLiteral("x")); }},
            {"sample dialog",
             [&] { return std::make_unique<mainwindow::TSampleDlg>(folder + QStringLiteral("samples")); }},
            {"grid dialog", [] { return std::make_unique<drawing::TRastDlg>(0, false); }},
            {"point-size dialog", [] { return std::make_unique<drawing::TPunktDlg>(3); }},
            {"snap dialog", [] { return std::make_unique<drawing::TFangDlg>(1.0); }},
            {"colour palette", [] { return std::make_unique<drawing::TPastellForm>(QString(), false); }},
            {"stretch dialog", [] { return std::make_unique<drawing::TStreckDlg>(); }},
            {"dimensions dialog", [] { return std::make_unique<drawing::TMasseDlg>(270, 180); }},
            {"move dialog", [] { return std::make_unique<drawing::TVersatzDlg>(); }},
            {"picture dialog",
             [] { return std::make_unique<drawing::TBildDlg>(QString(), QFont(), QString(), false); }},
            {"lettering dialog", [] { return std::make_unique<drawing::TTextDlg>(QFont(), QStringLiteral("Ruma")); }},
            {"home run", [] { return std::make_unique<drawing::THomeRunDlg>(); }},
            {"import dialog",
             [&] {
                 importPreview =
                     std::make_unique<mainwindow::ImportPreview>(folder + QStringLiteral("none.svg"), 270, 180);
                 return std::make_unique<mainwindow::TImportDlg>(*importPreview, 270, 180);
             }},
        };
        // The keys must match the names in the list above; a name that is not found just gets no
        // screenshot.
        const std::map<QString, const char*> shots = {{"start wizard", "en-startwizard.png"},
                                                      {"production list", "en-produktionsliste.png"},
                                                      {"print dialog", "en-printdlg.png"}};
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QWidget> w = make();
            auto shot = shots.find(name);
            problems << Walk(*w, name, shot == shots.end() ? nullptr : shot->second);
        }

        // RumaConfig, with its own store of the language.
        QVERIFY(Open(en ? "rumaconfig-en.abs" : "rumaconfig-de.abs", en ? "en" : "de"));
        {
            // The windows walked before are destroyed by now, so none of them is left on screen
            // when the store changes.
            config::TConfigForm form(folder);
            problems << Walk(form, QStringLiteral("RumaConfig"), "en-rumaconfig.png");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
};

// Supplies the main() with the QApplication that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(CaptionFitTest)
#include "captionfit_test.moc"
