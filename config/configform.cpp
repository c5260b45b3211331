/*
 * Builds the settings dialog, fills it from the settings file and the two lists at its first show,
 * and hands the edited values to SaveConfiguration. m_values holds the values last read; Save
 * starts from a copy of it, so what the form does not set passes through unchanged. Switching the
 * workstation kind reads the file again. The cutter table is edited through two line edits laid
 * over its cells, with m_editRow and m_editColumn naming the open cell. The port box offers the
 * ports by number but also takes a typed path, which ComPortChoice turns back into a stored value.
 */
#include "configform.h"

#include "config/gcodepage.h"

#include "common/fields.h"
#include "common/fileio.h"
#include "common/heftseite.h"
#include "common/filedialogs.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/systemreason.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "config/cellkeys.h"
#include "config/configfiles.h"
#include "config/numedit.h"
#include "config/numericinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace ruma::config {

namespace {

using common::FromCp1252;
using common::ToCp1252;

using common::Text;

// The system's reason for a failed read or write, as a sentence of ours.
QString Reason(const std::string& why)
{
    // The class of the reason is used as an offset from ReasonNotFound, so the texts from that one
    // on must stand in the same order as the classes.
    return Text(TextAt(ConfigTextId::ReasonNotFound, static_cast<int>(common::ClassifyReason(why))));
}

// The help text of a page: its translation texts in order, joined.
QString HelpText(ConfigTextId first, ConfigTextId last)
{
    std::string text;
    // Joined from the last text backwards: for three texts n runs 2, 1, 0 and the result is
    // JoinText(t0, JoinText(t1, t2)). Both ends of the range are included.
    for (int n = static_cast<int>(last) - static_cast<int>(first); n >= 0; --n) {
        const std::string t = Text(TextAt(first, n)).toStdString();
        text = text.empty() ? t : common::JoinText(t, text);
    }
    return QString::fromStdString(text);
}

}  // namespace

TConfigForm::TConfigForm(const QString& folder, QWidget* parent) : QDialog(parent), m_folder(folder)
{
    setWindowTitle(QStringLiteral("Programmeinstellungen RumaCAD-USB - (%1, netcut.lst, gruppen.lst)")
                       .arg(QLatin1String(kSettingsFile)));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(892, 384);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);
    // The form and GcodePage both report through this member, so replacing it redirects the
    // messages of the whole dialog. chooseFile and deviceEnv stand between the form and the file
    // dialog and the system in the same way.
    showMessage = [this](const QString& text, int kind, int buttons) {
        return common::ShowMessageDlg(text, static_cast<std::uint8_t>(kind), static_cast<std::uint16_t>(buttons), this);
    };
    chooseFile = [this](const QString& title, const QString& start) {
        return common::ChooseSaveFile(this, title, start, QStringLiteral("*.ksr"), QStringLiteral("ksr"),
                                      QStringLiteral("noname.ksr"), false);
    };
    // Has to be set before FillComList runs below, which asks it for the devices.
    deviceEnv = SystemDeviceEnvironment();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 560, 330);

    // Page "Arbeitsplatz".
    auto* work = new QWidget;
    PageControl1->addTab(work, Text(ConfigTextId::WorkplacePage));
    auto* pathLbl = new QLabel(Text(ConfigTextId::DataFolderLabel), work);
    pathLbl->setGeometry(10, 10, 120, 24);
    PathEd = new QLineEdit(work);
    PathEd->setObjectName(QStringLiteral("PathEd"));
    PathEd->setGeometry(130, 10, 370, 24);
    SpeedButton1 = new QToolButton(work);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(Text(ConfigTextId::DataFolderHint));
    SpeedButton1->setGeometry(506, 10, 36, 24);
    auto* modeBox = new QGroupBox(Text(ConfigTextId::ProgramPartsTitle), work);
    modeBox->setGeometry(10, 44, 240, 112);
    ScriptBtn = new QRadioButton(Text(ConfigTextId::ScriptOnly), modeBox);
    ScriptBtn->setObjectName(QStringLiteral("ScriptBtn"));
    ScriptBtn->setGeometry(10, 24, 225, 24);
    CADBtn = new QRadioButton(Text(ConfigTextId::DrawingOnly), modeBox);
    CADBtn->setObjectName(QStringLiteral("CADBtn"));
    CADBtn->setGeometry(10, 52, 225, 24);
    ScriptandCadBtn = new QRadioButton(Text(ConfigTextId::ScriptAndDrawing), modeBox);
    ScriptandCadBtn->setObjectName(QStringLiteral("ScriptandCadBtn"));
    ScriptandCadBtn->setGeometry(10, 80, 225, 24);
    PfadChk = new QCheckBox(Text(ConfigTextId::GroupFolderOnly), work);
    PfadChk->setObjectName(QStringLiteral("PfadChk"));
    PfadChk->setGeometry(10, 166, 260, 24);
    ExclusivChk = new QCheckBox(Text(ConfigTextId::Exclusive), work);
    ExclusivChk->setObjectName(QStringLiteral("ExclusivChk"));
    ExclusivChk->setGeometry(10, 194, 260, 24);
    auto* kindBox = new QGroupBox(Text(ConfigTextId::WorkplaceKindTitle), work);
    kindBox->setGeometry(258, 44, 296, 84);
    KonstruktionsBtn = new QRadioButton(Text(ConfigTextId::DesignWorkplace), kindBox);
    KonstruktionsBtn->setObjectName(QStringLiteral("KonstruktionsBtn"));
    KonstruktionsBtn->setGeometry(8, 24, 286, 24);
    KonstruktionsBtn->setChecked(true);
    ProduktionsBtn = new QRadioButton(Text(ConfigTextId::ProductionWorkplace), kindBox);
    ProduktionsBtn->setObjectName(QStringLiteral("ProduktionsBtn"));
    ProduktionsBtn->setGeometry(8, 52, 286, 24);
    ComportPnl = new QWidget(work);
    ComportPnl->setObjectName(QStringLiteral("ComportPnl"));
    ComportPnl->setGeometry(260, 134, 290, 160);
    auto* comLbl = new QLabel(QStringLiteral("COM-Port"), ComportPnl);
    comLbl->setGeometry(0, 4, 80, 24);
    ComPortCbx = new QComboBox(ComportPnl);
    ComPortCbx->setObjectName(QStringLiteral("ComPortCbx"));
    ComPortCbx->setGeometry(84, 4, 206, 24);
    // A device path can be typed in (/dev/serial/by-id/... stays the same
    // adapter whatever order the system finds them in).
    ComPortCbx->setEditable(true);
    // Keeps a typed path out of the list when Return is pressed. ReadSettings uses the port number
    // as the entry's index, so the list must stay at "automatic" plus 32 ports in order.
    ComPortCbx->setInsertPolicy(QComboBox::NoInsert);
    FillComList();
    CheckBtn = new QPushButton(Text(ConfigTextId::CheckButton), ComportPnl);
    CheckBtn->setObjectName(QStringLiteral("CheckBtn"));
    CheckBtn->setGeometry(0, 34, 160, 26);
    DeviceLbl = new QLabel(ComportPnl);
    DeviceLbl->setObjectName(QStringLiteral("DeviceLbl"));
    DeviceLbl->setGeometry(0, 64, 290, 96);
    DeviceLbl->setWordWrap(true);
    DeviceLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Matches the design workstation checked above; ReadSettings and KindChanged show the panel
    // for production.
    ComportPnl->setVisible(false);

    // Page "G-Code-Steuerung", the machine of the production workstation.
    GcodePage = new TGcodePage;
    GcodePage->setObjectName(QStringLiteral("GcodePage"));
    GcodePage->report = [this](const QString& text) { showMessage(text, common::MsgInformation, common::BtnOk); };

    // Page "Organisation".
    auto* org = new QWidget;
    PageControl1->addTab(org, Text(ConfigTextId::OrganisationPage));
    auto* groupsLbl = new QLabel(Text(ConfigTextId::GroupsLabel), org);
    groupsLbl->setGeometry(10, 8, 220, 22);
    GruppenMemo = new QPlainTextEdit(org);
    GruppenMemo->setObjectName(QStringLiteral("GruppenMemo"));
    GruppenMemo->setGeometry(10, 32, 212, 258);
    auto* cuttersLbl = new QLabel(Text(ConfigTextId::CuttersLabel), org);
    cuttersLbl->setGeometry(236, 8, 190, 22);
    auto* countLbl = new QLabel(Text(ConfigTextId::CutterCountLabel), org);
    countLbl->setGeometry(430, 8, 56, 22);
    SpinEdit1 = new QSpinBox(org);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(488, 6, 52, 24);
    SpinEdit1->setRange(1, kMaxCutters);
    MaschinenGrid = new QTableWidget(1, 2, org);
    MaschinenGrid->setObjectName(QStringLiteral("MaschinenGrid"));
    MaschinenGrid->setGeometry(236, 32, 304, 160);
    MaschinenGrid->verticalHeader()->setVisible(false);
    MaschinenGrid->verticalHeader()->setDefaultSectionSize(26);
    MaschinenGrid->setColumnWidth(0, 150);
    MaschinenGrid->horizontalHeader()->setStretchLastSection(true);
    MaschinenGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line edit serves each column and is moved over the cell being edited. Both are children
    // of the viewport because OpenEditor places them by visualRect, which counts in viewport
    // coordinates.
    NameEd = new QLineEdit(MaschinenGrid->viewport());
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->hide();
    IPEd = new TNumEdit(std::u32string(kAddressChars), kAddressMaxLength, MaschinenGrid->viewport());
    IPEd->setObjectName(QStringLiteral("IPEd"));
    IPEd->hide();
    // The filter sees keys before the line edit does. Otherwise Tab would move the focus through
    // the dialog and Escape would go on to the dialog and close it.
    NameEd->installEventFilter(this);
    IPEd->installEventFilter(this);

    // Page "Zeichnen".
    auto* draw = new QWidget;
    PageControl1->addTab(draw, Text(ConfigTextId::DrawingPage));
    // The entries are shown as they are stored: ReadSettings selects by text and Save writes the
    // current text back, so an entry must not be translated or decorated.
    auto combo = [&](ConfigTextId label, int y, const std::vector<std::string>& entries, const char* name) {
        auto* l = new QLabel(Text(label), draw);
        l->setGeometry(10, y, 170, 24);
        auto* c = new QComboBox(draw);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(190, y, 90, 24);
        for (const std::string& e : entries)
            c->addItem(QString::fromStdString(e));
        return c;
    };
    FangCbx = combo(ConfigTextId::SnapLabel, 14, SnapEntries(), "FangCbx");
    RasterCbx = combo(ConfigTextId::GridLabel, 48, GridEntries(), "RasterCbx");
    ZoomCbx = combo(ConfigTextId::ZoomLabel, 82, ZoomEntries(), "ZoomCbx");
    auto* undoLbl = new QLabel(Text(ConfigTextId::UndoStepsLabel), draw);
    undoLbl->setGeometry(10, 116, 170, 24);
    RueckEd = new TNumEdit(std::u32string(kUndoChars), 2, draw);
    RueckEd->setObjectName(QStringLiteral("RueckEd"));
    RueckEd->setGeometry(190, 116, 50, 24);
    auto* languageLbl = new QLabel(Text(ConfigTextId::InterfaceLanguageLabel), draw);
    languageLbl->setGeometry(10, 150, 170, 24);
    SpracheCbx = new QComboBox(draw);
    SpracheCbx->setObjectName(QStringLiteral("SpracheCbx"));
    SpracheCbx->setGeometry(190, 150, 160, 24);
    // The order automatic, German, English is fixed by ReadSettings and Save, which turn index 1
    // into "de", 2 into "en" and 0 into an empty value.
    for (int i = 0; i < 3; ++i)
        SpracheCbx->addItem(Text(TextAt(ConfigTextId::InterfaceLanguageAuto, i)));
    // The position counts: PageChanged looks up the help text by page index, and this page has to
    // be the fourth.
    PageControl1->addTab(GcodePage, Text(ConfigTextId::GcodePage));
    auto* kerfLbl = new QLabel(Text(ConfigTextId::KerfLabel), draw);
    kerfLbl->setGeometry(10, 184, 170, 24);
    FugeEd = new TNumEdit(std::u32string(kKerfChars), 5, draw);
    FugeEd->setObjectName(QStringLiteral("FugeEd"));
    FugeEd->setGeometry(190, 184, 50, 24);

    Bild = new QLabel(this);
    Bild->setObjectName(QStringLiteral("Bild"));
    Bild->setGeometry(576, 8, 308, 100);
    Bild->setAlignment(Qt::AlignCenter);
    // Without the picture the label stays empty and the dialog works as usual.
    QPixmap picture(m_folder + QStringLiteral("bitmaps/b2_Grundposition.bmp"));
    if (!picture.isNull())
        Bild->setPixmap(picture.scaled(Bild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    HelpPanel = new common::THeftSeite(this);
    HelpPanel->setObjectName(QStringLiteral("HelpPanel"));
    HelpPanel->setGeometry(576, 114, 308, 224);

    CancelBtn = new QPushButton(Text(ConfigTextId::CancelButton), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(672, 346, 100, 30);
    StartBtn = new QPushButton(Text(ConfigTextId::SaveButton), this);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    StartBtn->setGeometry(784, 346, 100, 30);
    // In a dialog push buttons are auto-default, so Return in a field could press one of them. The
    // search goes through all descendants and therefore has to follow the last button and the last
    // addTab.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // A refused or failed save keeps the dialog open with the entries as they are, so the user can
    // correct them and try again.
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    // The folder is chosen by way of a file name, of which only the folder is kept:
    // "/daten/kunden/noname.ksr" puts "/daten/kunden/" into the field. An empty answer leaves the
    // field alone.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString file = chooseFile(Text(ConfigTextId::DataFolderDialogTitle), PathEd->text());
        if (!file.isEmpty())
            PathEd->setText(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    });
    // Fires when the button goes on and when it goes off, so this one connection covers the change
    // in both directions.
    connect(ProduktionsBtn, &QRadioButton::toggled, this, [this] { KindChanged(); });
    // Checks the port as it stands in the box now, saved or not.
    connect(CheckBtn, &QPushButton::clicked, this, [this] {
        const QString report = DeviceReport();
        DeviceLbl->setText(report);
        showMessage(report, common::MsgInformation, common::BtnOk);
    });
    // The report below belongs to the port that was checked, so it goes when another entry is
    // picked.
    connect(ComPortCbx, &QComboBox::currentIndexChanged, this, [this] { DeviceLbl->clear(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageChanged(page); });
    // An editor in a row about to vanish is closed first: with the editor in row 2 and the count
    // going to 2, rows 0 and 1 remain. With no editor open m_editRow is -1 and the test fails, as
    // the count is at least 1.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int rows) {
        if (m_editRow >= rows)
            CloseEditor(true);
        MaschinenGrid->setRowCount(rows);
    });
    connect(MaschinenGrid, &QTableWidget::cellClicked, this, [this](int row, int column) { OpenEditor(row, column); });
}

// The folder and the name are joined without a separator, so m_folder must end with "/". The
// bitmap, usecom.txt and both lists depend on that too.
QString TConfigForm::SettingsPath() const { return m_folder + QString::fromLatin1(kSettingsFile); }

// Loads everything at the first show only. A dialog that is hidden and shown again keeps what the
// user has typed, where a second load would overwrite it.
void TConfigForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before anything is read, since KindChanged does nothing until then.
    m_shown = true;
    ReadSettings(true);
    const std::string folder = m_folder.toStdString();
    // A group list that cannot be read leaves the memo empty without a message; the cutter list
    // below is treated the same way. Only the settings file is reported.
    common::FileBytes groups = common::ReadWholeFile(folder + kGroupListFile, 1u << 20);
    if (groups.ok()) {
        QStringList lines;
        for (const std::string& l : common::SplitLines(groups.bytes))
            lines << FromCp1252(l);
        GruppenMemo->setPlainText(lines.join(QLatin1Char('\n')));
    }
    common::FileBytes cutters = common::ReadWholeFile(folder + kCutterListFile, 1u << 20);
    if (cutters.ok()) {
        const std::vector<Cutter> list = ParseCutterList(cutters.bytes);
        // An empty list still gives one row to fill in, and a list of six shows its first four.
        const int rows = std::clamp(static_cast<int>(list.size()), 1, kMaxCutters);
        SpinEdit1->setValue(rows);
        // The spin box signals only a changed value, so the row count is set here as well and does
        // not hang on that signal.
        MaschinenGrid->setRowCount(rows);
        for (int r = 0; r < rows && r < static_cast<int>(list.size()); ++r) {
            MaschinenGrid->setItem(r, 0, new QTableWidgetItem(FromCp1252(list[static_cast<std::size_t>(r)].name)));
            MaschinenGrid->setItem(r, 1, new QTableWidgetItem(FromCp1252(list[static_cast<std::size_t>(r)].address)));
        }
    }
    // Needs m_german, which ReadSettings has set above.
    MaschinenGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Name:"), m_german ? QStringLiteral("IP-Adresse") : QStringLiteral("IP-Adress")});
    PageControl1->setCurrentIndex(0);
    // Called directly because the tab widget sends no signal when page 0 is already the current
    // one, and the help panel would stay empty.
    PageChanged(0);
}

// Fills the controls from the settings file. With withKind the workstation kind is taken from the
// file too; without it the kind buttons stay as the user has just set them, which is how
// KindChanged calls it.
void TConfigForm::ReadSettings(bool withKind)
{
    ConfigSettings s;
    std::string reason;
    // A failed load is reported, but the form is filled all the same, from what Read makes of the
    // current values. Save loads the file again and does stop on a failure.
    if (!s.Load(SettingsPath().toStdString(), &reason))
        showMessage(Text(ConfigTextId::NotReadable).arg(SettingsPath(), Reason(reason)), common::MsgError,
                    common::BtnOk);
    m_german = s.German();
    ConfigValues current = m_values;
    // Taken from the button because after a switch of the kind m_values still holds the old one.
    current.production = ProduktionsBtn->isChecked();
    m_values = s.Read(current, withKind);
    const ConfigValues& v = m_values;
    PathEd->setText(FromCp1252(v.dataPath));
    // In an exclusive group the checked button cannot be unchecked by itself. With exclusivity off
    // for the moment, a mode other than "1", "2" or "3" leaves all three unchecked, and Save then
    // keeps the stored mode.
    ScriptBtn->setAutoExclusive(false);
    CADBtn->setAutoExclusive(false);
    ScriptandCadBtn->setAutoExclusive(false);
    ScriptBtn->setChecked(v.progMode == "1");
    CADBtn->setChecked(v.progMode == "2");
    ScriptandCadBtn->setChecked(v.progMode == "3");
    ScriptBtn->setAutoExclusive(true);
    CADBtn->setAutoExclusive(true);
    ScriptandCadBtn->setAutoExclusive(true);
    PfadChk->setChecked(v.pathChk);
    ExclusivChk->setChecked(v.exclusive);
    if (withKind) {
        // Without the block, setting the kind would run KindChanged and through it a second
        // ReadSettings inside this one. The panel and the G-code page are therefore switched by
        // hand below.
        const QSignalBlocker block(ProduktionsBtn);
        (v.production ? ProduktionsBtn : KonstruktionsBtn)->setChecked(true);
    }
    ComportPnl->setVisible(ProduktionsBtn->isChecked());
    GcodePage->Show(v);
    GcodePage->SetProduction(ProduktionsBtn->isChecked());
    // Rebuilding the list also drops the selection, so this has to come before the port is chosen.
    FillComList();
    // A stored value beginning with "/" is a device path and belongs to no entry; it is shown as
    // typed text with no index selected.
    if (v.comPort.starts_with('/')) {
        ComPortCbx->setCurrentIndex(-1);
        ComPortCbx->setEditText(FromCp1252(v.comPort));
    } else {
        const std::optional<long> n = ParseWhole(v.comPort);
        // Entry n is port n and entry 0 is "automatic": "3" selects index 3, while "40" or a text
        // that is no number shows index 0.
        ComPortCbx->setCurrentIndex(n && *n >= 0 && *n <= 32 ? static_cast<int>(*n) : 0);
    }
    // What the list shows for the value read: unless the user changes it,
    // the value is written back as it stands.
    m_comShown = ComPortCbx->currentText();
    FangCbx->setCurrentText(QString::fromStdString(v.snap));
    RasterCbx->setCurrentText(QString::fromStdString(v.grid));
    ZoomCbx->setCurrentText(QString::fromStdString(v.zoom));
    RueckEd->setText(QString::fromStdString(v.undo));
    SpracheCbx->setCurrentIndex(v.interfaceLanguage == "de" ? 1 : v.interfaceLanguage == "en" ? 2 : 0);
    FugeEd->setText(FromCp1252(v.kerf));
}

void TConfigForm::KindChanged()
{
    // Before the first show nothing has been read yet, and showEvent will do it.
    if (!m_shown)
        return;
    // The kind decides the machine's data; the other controls show the file again.
    ComportPnl->setVisible(ProduktionsBtn->isChecked());
    GcodePage->SetProduction(ProduktionsBtn->isChecked());
    ReadSettings(false);
}

// Shows the help for a page. The rows of the table follow the tab order, and each names the first
// and last text of a range, so a new or moved tab needs its row at the same place.
void TConfigForm::PageChanged(int page)
{
    static const ConfigTextId ranges[][2] = {{ConfigTextId::HelpWorkplace, ConfigTextId::HelpWorkplaceChange},
                                             {ConfigTextId::HelpOrganisation, ConfigTextId::HelpOrganisationAddress},
                                             {ConfigTextId::HelpDrawing, ConfigTextId::HelpDrawingUndo},
                                             {ConfigTextId::HelpGcode, ConfigTextId::HelpGcodeCheck}};
    // The tab widget reports -1 when no page is current.
    if (page < 0 || page >= 4)
        return;
    QString text = HelpText(ranges[page][0], ranges[page][1]);
    if (page == 2)  // the interface language follows the drawing defaults on that page
        text = QString::fromStdString(
            common::JoinText(text.toStdString(), Text(ConfigTextId::HelpDrawingLanguage).toStdString()));
    HelpPanel->setText(text);
}

// Opens the line edit of that column over the cell, first storing the text of a cell still open. A
// cell outside the table opens nothing, but the earlier editor has been closed by then.
void TConfigForm::OpenEditor(int row, int column)
{
    if (m_editRow >= 0)
        CloseEditor(true);
    if (row < 0 || row >= MaschinenGrid->rowCount() || column < 0 || column > 1)
        return;
    m_editRow = row;
    m_editColumn = column;
    QLineEdit* editor = column == 0 ? NameEd : static_cast<QLineEdit*>(IPEd);
    QTableWidgetItem* item = MaschinenGrid->item(row, column);
    QString text = item ? item->text() : QString();
    // Only an empty address cell starts with the prefix of the address entered last, which spares
    // typing it again for the next machine.
    const bool prefix = column == 1 && text.isEmpty() && !m_prefix.empty();
    if (prefix)
        text = QString::fromStdString(m_prefix);
    editor->setGeometry(MaschinenGrid->visualRect(MaschinenGrid->model()->index(row, column)));
    editor->setText(text);
    // The prefix is there to be continued, a cell's text to be replaced.
    if (prefix)
        editor->setCursorPosition(text.size());
    else
        editor->selectAll();
    editor->show();
    editor->raise();
    editor->setFocus();
}

// Closes the open editor and, with keep, stores its text in the cell. Without an open editor it
// does nothing, so Save and OpenEditor need not be sure that there is one.
void TConfigForm::CloseEditor(bool keep)
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow, column = m_editColumn;
    // Hiding sends a FocusOut to eventFilter, which would call this method again with keep set.
    // With m_editRow at -1 that event is ignored, and a text dropped by Escape stays dropped.
    m_editRow = m_editColumn = -1;  // before hiding: hiding takes the focus away again
    QLineEdit* editor = column == 0 ? NameEd : static_cast<QLineEdit*>(IPEd);
    const QString text = editor->text();
    editor->hide();
    if (!keep)
        return;
    if (column == 0) {
        MaschinenGrid->setItem(row, 0, new QTableWidgetItem(text));
        return;
    }
    const std::string address = text.toStdString();
    // The prefix is remembered even when the address itself is then refused as incomplete.
    if (auto prefix = AddressPrefix(address))
        m_prefix = *prefix;
    // An emptied cell is emptied; anything but a whole address keeps the old one.
    if (IsValidAddress(address) || address.empty())
        MaschinenGrid->setItem(row, 1, new QTableWidgetItem(text));
}

// Drives the cell editors: losing the focus stores the text, and the keys are turned into steps by
// StepFromCell. Returning true swallows the key, returning false lets the line edit have it.
bool TConfigForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == NameEd || watched == IPEd) && event->type() == QEvent::FocusOut) {
        // Only the editor that is open now may close itself. A FocusOut from the name editor
        // arriving after Tab has opened the address cell must not close the address editor.
        if (m_editRow >= 0 && (watched == NameEd) == (m_editColumn == 0))
            CloseEditor(true);
        return false;
    }
    if ((watched != NameEd && watched != IPEd) || event->type() != QEvent::KeyPress || m_editRow < 0)
        return QDialog::eventFilter(watched, event);
    CellKey key = CellKey::Other;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Tab: key = CellKey::Tab; break;
    case Qt::Key_Left: key = CellKey::Left; break;
    case Qt::Key_Right: key = CellKey::Right; break;
    case Qt::Key_Up: key = CellKey::Up; break;
    case Qt::Key_Down: key = CellKey::Down; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = CellKey::Return; break;
    case Qt::Key_Escape: key = CellKey::Escape; break;
    default: break;
    }
    // From the name in row 1 of three, Tab gives Move to (1, 1): OpenEditor stores the name and
    // opens the address beside it. Down in row 2, the last one, gives Stay.
    const CellStep step = StepFromCell(key, m_editRow, watched == NameEd ? 0 : 1, MaschinenGrid->rowCount() - 1);
    switch (step.what) {
    case CellStep::Pass: return false;
    case CellStep::Stay: return true;
    case CellStep::Move: OpenEditor(step.row, step.column); return true;
    case CellStep::Close:
    case CellStep::Cancel:
        CloseEditor(step.what == CellStep::Close);
        // The hidden editor can no longer hold the focus; it goes to the table the user was
        // working in.
        MaschinenGrid->setFocus();
        return true;
    }
    return false;
}

// Rebuilds the port list with the devices present now. Signals are blocked because clearing and
// refilling would count as picking another entry and wipe the device report.
void TConfigForm::FillComList()
{
    const QSignalBlocker block(ComPortCbx);
    // An environment without a device function counts as one with no devices.
    const std::vector<std::string> devices = deviceEnv.devices ? deviceEnv.devices() : std::vector<std::string>{};
    ComPortCbx->clear();
    ComPortCbx->addItem(Text(ConfigTextId::Automatic));
    for (int n = 1; n <= 32; ++n)
        ComPortCbx->addItem(FromCp1252(ComPortEntry(n, devices)));
}

// The value to store for what the port box shows. Text that Windows-1252 cannot hold gives
// nothing, which Save reports as no valid port.
std::optional<std::string> TConfigForm::ComPortChoice() const
{
    const QString shown = ComPortCbx->currentText();
    // Keeps a value the list cannot show: a stored "40" appears as "automatic" and, left
    // untouched, goes back to the file as "40".
    if (shown == m_comShown)
        return m_values.comPort;
    auto ansi = ToCp1252(shown.trimmed());
    if (!ansi)
        return std::nullopt;
    return ComPortValue(*ansi, shown == Text(ConfigTextId::Automatic));  // the first entry
}

// Checks the device for the port chosen in the box, which need not be saved yet.
DeviceCheck TConfigForm::CurrentDeviceCheck()
{
    // RumaCAD lets "usecom.txt" in the program folder overrule the setting.
    std::optional<std::string> useCom;
    const common::FileBytes file = common::ReadWholeFile((m_folder + QStringLiteral("usecom.txt")).toStdString(), 4096);
    if (file.ok()) {
        const std::vector<std::string> lines = common::SplitLines(file.bytes);
        // A file that exists but has no lines passes an empty string, which CheckControllerDevice
        // can tell apart from no file at all.
        useCom = lines.empty() ? std::string() : lines.front();
    }
    // A port text that cannot be stored is checked as "0".
    return CheckControllerDevice(ComPortChoice().value_or("0"), useCom, deviceEnv);
}

QString TConfigForm::DeviceReport() { return ReportOf(CurrentDeviceCheck()); }

// Puts a check's result into words. It works from the result handed in, so Save can look at the
// verdict and report the same check without running it twice. There is no default branch: a new
// verdict needs its own case or the report is empty.
QString TConfigForm::ReportOf(const DeviceCheck& c) const
{
    const QString device = FromCp1252(c.device);
    const QString group = QString::fromStdString(c.group);
    QString report;
    switch (c.verdict) {
    case DeviceCheck::Reachable: report = Text(ConfigTextId::Reachable).arg(device); break;
    case DeviceCheck::NoDevice: report = Text(ConfigTextId::NoDevice); break;
    case DeviceCheck::NoSuchPort: {
        QStringList found;
        for (const std::string& d : c.devices)
            found << QString::fromStdString(d);
        report = Text(ConfigTextId::NoSuchPort).arg(c.comPort).arg(found.join(QStringLiteral(", ")));
        break;
    }
    case DeviceCheck::NotPermitted:
        report = Text(ConfigTextId::JoinGroup).arg(device, group, QString::fromStdString(deviceEnv.user));
        break;
    case DeviceCheck::LoginAgain: report = Text(ConfigTextId::LoginAgain).arg(device, group); break;
    case DeviceCheck::DeviceMissing: report = Text(ConfigTextId::DeviceMissing).arg(device); break;
    case DeviceCheck::NotPermittedOther: report = Text(ConfigTextId::NoRights).arg(device); break;
    }
    // Put in front because the port checked then comes from the file and may differ from the one
    // in the box.
    if (c.byUseComFile)
        report = Text(ConfigTextId::ByUseComFile) + QStringLiteral("\n") + report;
    return report;
}

// Gathers the controls into a SaveInput, has SaveConfiguration check and write it, and shows the
// outcome. False means that a message was shown and the dialog should stay open; nothing is
// written until every control has been gathered.
bool TConfigForm::Save()
{
    // The cutters are read from the table, so text still in an open editor has to get there first.
    CloseEditor(true);
    auto error = [this](const QString& text) {
        showMessage(text, common::MsgError, common::BtnOk);
        return false;
    };
    // Receives what could not be converted, for the message that follows a failed conversion.
    QString bad;
    auto ansi = [&](const QString& text) -> std::optional<std::string> { return ToCp1252(text, &bad); };

    SaveInput in;
    in.folder = m_folder.toStdString();
    std::string reason;
    // Loaded again because ReadSettings keeps only the values, not the ConfigSettings object that
    // Write needs. A file that cannot be read now ends the save here.
    if (!in.settings.Load(SettingsPath().toStdString(), &reason))
        return error(Text(ConfigTextId::NotReadable).arg(SettingsPath(), Reason(reason)));
    ConfigValues v = m_values;
    v.production = ProduktionsBtn->isChecked();
    auto path = ansi(PathEd->text().trimmed());
    if (!path)
        return error(Text(ConfigTextId::NotStorable).arg(bad));
    v.dataPath = *path;
    const std::optional<std::string> com = ComPortChoice();
    if (!com)
        return error(Text(ConfigTextId::NoComPort).arg(ComPortCbx->currentText()));
    v.comPort = *com;
    // The page puts its own values into v, or refuses and gives the reason as a finished text.
    if (QString why; !GcodePage->Take(v, why))
        return error(why);
    v.exclusive = ExclusivChk->isChecked();
    v.pathChk = PfadChk->isChecked();
    v.undo = RueckEd->text().toStdString();
    v.kerf = FugeEd->text().toStdString();
    v.snap = FangCbx->currentText().toStdString();
    v.grid = RasterCbx->currentText().toStdString();
    v.zoom = ZoomCbx->currentText().toStdString();
    v.interfaceLanguage = SpracheCbx->currentIndex() == 1 ? "de" : SpracheCbx->currentIndex() == 2 ? "en" : "";
    // With none of the three checked, progMode keeps the value read from the file.
    if (ScriptBtn->isChecked())
        v.progMode = "1";
    else if (CADBtn->isChecked())
        v.progMode = "2";
    else if (ScriptandCadBtn->isChecked())
        v.progMode = "3";
    in.values = v;
    for (int r = 0; r < MaschinenGrid->rowCount(); ++r) {
        auto cell = [&](int c) {
            // A cell that was never filled has no item and counts as empty. Rows empty in both
            // cells are still passed on; CutterListText leaves them out.
            return MaschinenGrid->item(r, c) ? MaschinenGrid->item(r, c)->text().trimmed() : QString();
        };
        auto name = ansi(cell(0));
        auto address = ansi(cell(1));
        if (!name || !address)
            return error(Text(ConfigTextId::NotStorable).arg(bad));
        in.cutters.push_back({*name, *address});
    }
    for (const QString& line : GruppenMemo->toPlainText().split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;  // blank lines name no group
        auto group = ansi(line.trimmed());
        if (!group)
            return error(Text(ConfigTextId::NotStorable).arg(bad));
        in.groups.push_back(*group);
    }
    // The marker needs some text, so a translation that Windows-1252 cannot hold is replaced by a
    // fixed word and does not stop the save.
    in.markerLine = ansi(Text(ConfigTextId::MarkerLine)).value_or("Produktion");

    const SaveResult r = SaveConfiguration(in);
    const QString file = QString::fromStdString(r.file);
    // Meant for the steps where the system gave a reason. For the undo steps, the kerf and a
    // cutter name r.reason is the refused entry itself and is shown as it is.
    const QString why = Reason(r.reason);
    switch (r.failed) {
    case SaveStep::None: break;
    case SaveStep::Defaults: return error(Text(ConfigTextId::DefaultsMissing).arg(file, why));
    case SaveStep::Undo: return error(Text(ConfigTextId::UndoNotANumber).arg(FromCp1252(r.reason)));
    case SaveStep::Kerf: return error(Text(ConfigTextId::KerfNotANumber).arg(FromCp1252(r.reason)));
    case SaveStep::CutterName: return error(Text(ConfigTextId::SemicolonInName).arg(FromCp1252(r.reason)));
    case SaveStep::Settings:
        return error(Text(ConfigTextId::NotWritten) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n") + why);
    case SaveStep::Marker:
        // The same step writes the marker for production and removes it for a design workstation,
        // so the kind decides which message fits. The settings and both lists have been written by
        // this point.
        if (!v.production)
            return error(Text(ConfigTextId::NotDeleted).arg(file, why));
        return error(Text(ConfigTextId::FileNotWritten).arg(file, why));
    case SaveStep::Cutters:
    case SaveStep::Groups: return error(Text(ConfigTextId::FileNotWritten).arg(file, why));
    }
    // Reached only after a complete save; after a failure m_values still holds what was read.
    m_values = v;
    showMessage(Text(ConfigTextId::Saved) + QStringLiteral("\r\n") + Text(ConfigTextId::SavedLists) +
                    QStringLiteral("\r\n") + Text(ConfigTextId::SavedNote),
                common::MsgInformation, common::BtnOk);
    // The production workstation needs the controller's device; say how to
    // reach it while the user is still at the configuration.
    if (v.production) {
        const DeviceCheck c = CurrentDeviceCheck();
        // Only a warning: the settings are already stored, and the dialog closes whatever the
        // check found.
        if (c.verdict != DeviceCheck::Reachable)
            showMessage(ReportOf(c), common::MsgWarning, common::BtnOk);
    }
    return true;
}

}  // namespace ruma::config
