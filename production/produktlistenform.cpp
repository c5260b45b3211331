/*
 * Shows the production list of one group in a grid and hands back the job the operator picks.
 * setFolders() only stores its arguments, so it has to run before the form is shown; showEvent()
 * then loads the last group or opens the group panel. Both ways end in loadGroup() and LoadList(),
 * which fill m_table and copy it into the grid. Grid row r then stands for m_table.rows[r]: the
 * delegate's shading and ChooseJob() both go by that index, so the grid must not be sorted on its
 * own.
 */
#include "produktlistenform.h"

#include <QFontMetrics>
#include <algorithm>

#include "common/helpkey.h"
#include "common/fileio.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ruma::production {

namespace {

using common::FromCp1252;
using common::ToCp1252OrEmpty;

const QColor kCounted(0xEA, 0xEA, 0xEA);
const QColor kUncounted(0xF4, 0xFF, 0xF0);
const QColor kSelected(0x00, 0x40, 0x80);
// Cells 4 and 5 of a ListTable row, the two long texts. They share the width the other columns
// leave, are shortened when painted and carry their full text as a tooltip.
constexpr int kProgramColumn = 4;
constexpr int kFileColumn = 5;

// Paints job rows by their count value and the selection in dark blue with
// white bold text; the text starts one pixel in and stops 3 pixels short.
class RowDelegate : public QStyledItemDelegate {
public:
    // The form is borrowed, not owned. Its table is looked up at every paint, so a reload changes
    // the shades without the delegate being told.
    RowDelegate(const TProduktlistenForm* form, QObject* parent) : QStyledItemDelegate(parent), m_form(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = option.palette.base().color();
        switch (ShadeOfRow(m_form->table(), static_cast<std::size_t>(index.row()))) {
        case RowShade::Counted: back = kCounted; break;
        case RowShade::Uncounted: back = kUncounted; break;
        case RowShade::Plain: break;
        }
        if (selected)
            back = kSelected;
        p->fillRect(option.rect, back);
        QFont f = option.font;
        f.setBold(selected);
        p->setFont(f);
        p->setPen(selected ? Qt::white : Qt::black);
        // The margins take 4 pixels: in a column 90 wide the text gets 86. The shortening below
        // measures against this width and in the font in use, so a row may lose more letters once
        // it is bold.
        const QRect text = option.rect.adjusted(1, 1, -3, 0);
        p->save();
        p->setClipRect(text);
        QString shown = index.data().toString();
        // A path too long for its column keeps its end, the job's own name.
        if (index.column() == kFileColumn)
            shown = QFontMetrics(f).elidedText(shown, Qt::ElideLeft, text.width());
        else if (index.column() == kProgramColumn)
            shown = QFontMetrics(f).elidedText(shown, Qt::ElideMiddle, text.width());
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop, shown);
        p->restore();
    }

private:
    const TProduktlistenForm* m_form;
};

}  // namespace

// Builds the controls at fixed positions and wires them up; no list is read here. The group panel
// is a child frame lying over the grid, not a dialog of its own, and stays hidden until
// ShowGroupPanel().
TProduktlistenForm::TProduktlistenForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(common::Text(TextId::ProductionListCaption));
    resize(900, 480);
    Label1 = new QLabel(common::Text(TextId::GroupValueLabel), this);
    Label1->setGeometry(8, 10, 60, 20);
    GruppenLbl = new QLabel(this);
    GruppenLbl->setGeometry(70, 10, 300, 20);
    QFont bold = GruppenLbl->font();
    bold.setBold(true);
    GruppenLbl->setFont(bold);
    SpeedButton2 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton2->setGeometry(376, 6, 32, 26);

    DatenGrid = new QTableWidget(0, 11, this);
    DatenGrid->setGeometry(8, 40, 884, 390);
    // None: the status column, which has no text of its own.
    const TextId headers[11] = {TextId::NumberColumn,   TextId::DateColumn, TextId::TimeColumn, TextId::NameColumn,
                                TextId::ProgramColumn,  TextId::FileColumn, TextId::None,       TextId::CountColumn,
                                TextId::OperatorColumn, TextId::DateColumn, TextId::TimeColumn};
    // Starting widths, 674 pixels in all. They last until FitColumns() runs, which happens only
    // for a list that exists.
    const int widths[11] = {30, 56, 56, 80, 70, 90, 50, 20, 110, 56, 56};
    QStringList titles;
    for (int c = 0; c < 11; ++c) {
        titles << (headers[c] == TextId::None ? QStringLiteral("Status") : common::Text(headers[c]));
        DatenGrid->setColumnWidth(c, widths[c]);
    }
    DatenGrid->setHorizontalHeaderLabels(titles);
    DatenGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DatenGrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #a6caf0; color: black; font-weight: normal; }"));
    DatenGrid->verticalHeader()->hide();
    DatenGrid->verticalHeader()->setDefaultSectionSize(16);
    DatenGrid->verticalHeader()->setMinimumSectionSize(16);
    // Whole rows, one at a time: refresh() and ChooseJob() take the top row of the first selected
    // range as the one chosen job.
    DatenGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DatenGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DatenGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate, so the grid is given as parent to delete it.
    DatenGrid->setItemDelegate(new RowDelegate(this, DatenGrid));

    SpeedButton1 = new QPushButton(common::Text(TextId::OpenButtonHint), this);
    SpeedButton1->setGeometry(8, 440, 140, 30);
    SpeedButton3 = new QPushButton(common::Text(TextId::DialogCancel), this);
    SpeedButton3->setGeometry(156, 440, 140, 30);
    HelpBtn = new QPushButton(common::Text(TextId::DialogHelp), this);
    HelpBtn->setGeometry(752, 440, 140, 30);

    GruppenListenPnl = new QFrame(this);
    GruppenListenPnl->setFrameShape(QFrame::Panel);
    GruppenListenPnl->setFrameShadow(QFrame::Raised);
    GruppenListenPnl->setAutoFillBackground(true);
    GruppenListenPnl->setGeometry(300, 60, 300, 340);
    Panel9 = new QLabel(common::Text(TextId::ChooseGroupTitle), GruppenListenPnl);
    Panel9->setGeometry(8, 8, 284, 22);
    Panel9->setAlignment(Qt::AlignCenter);
    GruppenLst = new QListWidget(GruppenListenPnl);
    GruppenLst->setGeometry(8, 36, 284, 250);
    OKBtn = new QPushButton(common::Text(TextId::DialogOk), GruppenListenPnl);
    OKBtn->setGeometry(8, 296, 136, 30);
    AbbrechenBtn = new QPushButton(common::Text(TextId::DialogCancel), GruppenListenPnl);
    AbbrechenBtn->setGeometry(156, 296, 136, 30);
    GruppenListenPnl->hide();

    for (auto [w, name] :
         std::initializer_list<std::pair<QWidget*, const char*>>{{Label1, "Label1"},
                                                                 {GruppenLbl, "GruppenLbl"},
                                                                 {SpeedButton2, "SpeedButton2"},
                                                                 {DatenGrid, "DatenGrid"},
                                                                 {SpeedButton1, "SpeedButton1"},
                                                                 {SpeedButton3, "SpeedButton3"},
                                                                 {HelpBtn, "HelpBtn"},
                                                                 {GruppenListenPnl, "GruppenListenPnl"},
                                                                 {Panel9, "Panel9"},
                                                                 {GruppenLst, "GruppenLst"},
                                                                 {OKBtn, "OKBtn"},
                                                                 {AbbrechenBtn, "AbbrechenBtn"}})
        w->setObjectName(name);

    connect(SpeedButton2, &QPushButton::clicked, this, [this] { ShowGroupPanel(); });
    connect(GruppenLst, &QListWidget::currentRowChanged, this, [this](int row) { OKBtn->setEnabled(row >= 0); });
    connect(GruppenLst, &QListWidget::itemDoubleClicked, this, [this] { TakeGroup(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { TakeGroup(); });
    connect(AbbrechenBtn, &QPushButton::clicked, GruppenListenPnl, &QWidget::hide);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { ChooseJob(); });
    connect(DatenGrid, &QTableWidget::cellDoubleClicked, this, [this] { ChooseJob(); });
    // A cancel button that loaded the selected job would surprise the
    // operator: it closes without a choice.
    connect(SpeedButton3, &QPushButton::clicked, this, &QDialog::reject);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (showHelp)
            showHelp(3300);
    });
}

void TProduktlistenForm::setFolders(const QString& programFolder, const QString& machineFolder,
                                    const QString& lastGroup)
{
    m_programFolder = programFolder;
    m_machineFolder = machineFolder;
    m_group = lastGroup;
}

// A group without a list on display is loaded; that includes one whose file was missing, since
// LoadList() then leaves m_listFile empty and the next show tries again. A list already on display
// is kept as it is, and with no group the panel opens.
void TProduktlistenForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_group.isEmpty() && m_listFile.isEmpty())
        loadGroup(m_group);
    else if (m_group.isEmpty())
        ShowGroupPanel();
}

void TProduktlistenForm::ShowGroupPanel()
{
    GruppenLst->clear();
    QString folder = m_programFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const common::FileBytes f =
        common::ReadWholeFile((folder + common::Text(TextId::GroupListFile)).toStdString(), 1 << 20);
    // The title label serves both outcomes, so text, colour and weight are set in each branch;
    // otherwise the red of a failed read would outlast a later good one.
    QFont font = Panel9->font();
    if (f.ok()) {
        for (const std::string& line : ListLines(f.bytes))
            GruppenLst->addItem(FromCp1252(line));
        Panel9->setText(common::Text(TextId::ChooseGroupTitle));
        Panel9->setStyleSheet(QString());
        font.setBold(false);
    } else {
        Panel9->setText(common::Text(TextId::GroupListMissing));
        Panel9->setStyleSheet(QStringLiteral("color: red;"));
        font.setBold(true);
    }
    Panel9->setFont(font);
    GruppenLst->setCurrentRow(-1);
    // If no row was current before, setCurrentRow(-1) emits no signal, so the button is disabled
    // by hand as well.
    OKBtn->setEnabled(false);
    GruppenListenPnl->show();
    GruppenListenPnl->raise();
}

void TProduktlistenForm::TakeGroup()
{
    QListWidgetItem* item = GruppenLst->currentItem();
    if (!item)
        return;
    GruppenListenPnl->hide();
    loadGroup(item->text());
}

// m_group is set before the file is read and stays set when there is none, so refresh() and the
// next show can look for the list again.
void TProduktlistenForm::loadGroup(const QString& group)
{
    m_group = group;
    GruppenLbl->setText(group);
    // Text no. 251 is "\" and the list's name; the folders here use "/".
    QString name = common::Text(TextId::ProductionListPath);
    // Leading separators go, since ListFileOf() puts the name behind folder and group: "\list.txt"
    // becomes "list.txt".
    while (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    LoadList(
        QString::fromStdString(ListFileOf(m_machineFolder.toStdString(), ToCp1252OrEmpty(group), name.toStdString())));
}

void TProduktlistenForm::LoadList(const QString& path)
{
    m_table = LoadListTable(path.toStdString(), ToCp1252OrEmpty(common::Text(TextId::CountColumn)));
    DatenGrid->clearSelection();
    // Without a file one blank row is shown. It is not taken from m_table, which is why
    // ChooseJob() checks its row against the table.
    if (!m_table.exists) {
        m_listFile.clear();
        DatenGrid->setRowCount(1);
        for (int c = 0; c < 11; ++c)
            DatenGrid->setItem(0, c, new QTableWidgetItem());
        return;
    }
    m_listFile = path;
    DatenGrid->setRowCount(static_cast<int>(m_table.rows.size()));
    for (std::size_t r = 0; r < m_table.rows.size(); ++r)
        for (int c = 0; c < 11; ++c) {
            // Relies on the 11 cells LoadListTable() gives a row; a shorter one would be read past
            // its end. setItem() takes the item over and deletes the one it replaces.
            auto* item = new QTableWidgetItem(FromCp1252(m_table.rows[r][c]));
            if (c == kFileColumn || c == kProgramColumn)
                item->setToolTip(item->text());
            DatenGrid->setItem(static_cast<int>(r), c, item);
        }
    FitColumns();
    if (!m_table.rows.empty())
        DatenGrid->selectRow(0);
    DatenGrid->viewport()->update();
}

void TProduktlistenForm::FitColumns()
{
    // Every column as wide as its title and texts (in the bold of a chosen
    // row); program name and file path share what is left, so that status
    // and count always stay in sight. Both are shortened where they must be.
    QFont bold = DatenGrid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int used = 0;
    int need[11] = {};
    for (int c = 0; c < 11; ++c) {
        if (const QTableWidgetItem* header = DatenGrid->horizontalHeaderItem(c))
            need[c] = metrics.horizontalAdvance(header->text()) + 12;
        // The extra 10 on the cell texts covers the 4 pixels RowDelegate keeps free at the sides.
        for (int r = 0; r < DatenGrid->rowCount(); ++r)
            if (const QTableWidgetItem* item = DatenGrid->item(r, c))
                need[c] = std::max(need[c], metrics.horizontalAdvance(item->text()) + 10);
        if (c == kFileColumn || c == kProgramColumn)
            continue;
        DatenGrid->setColumnWidth(c, need[c]);
        used += need[c];
    }
    // The grid's own width holds before it is first shown, its viewport's not.
    const int room =
        DatenGrid->width() - 2 * DatenGrid->frameWidth() - DatenGrid->verticalScrollBar()->sizeHint().width() - used;
    // The program column gets what it needs up to half the room, a limit that does not fall below
    // 80; the file column gets the rest, at least 60. With room 366 and a need of 200 they get 183
    // and 183, with a need of 120 they get 120 and 246. With room 100 and a need of 200 they get
    // 80 and 60, and the grid scrolls sideways.
    const int program = std::min(need[kProgramColumn], std::max(need[kProgramColumn] > 0 ? 80 : 0, room / 2));
    DatenGrid->setColumnWidth(kProgramColumn, program);
    DatenGrid->setColumnWidth(kFileColumn, std::max(60, room - program));
}

// The Nr is noted before loadGroup(), which selects row 0 of the new list. If Nr 41 was on row 0
// and job 42 has come in above it, the loop finds 41 on row 1 and selects that. When the Nr is
// gone or was blank, the choice stays on row 0.
void TProduktlistenForm::refresh()
{
    if (m_group.isEmpty())
        return;
    QString chosenNr;
    if (const QList<QTableWidgetSelectionRange> ranges = DatenGrid->selectedRanges(); !ranges.isEmpty())
        if (const QTableWidgetItem* item = DatenGrid->item(ranges.first().topRow(), 0))
            chosenNr = item->text();
    loadGroup(m_group);
    // The chosen job moved down by the new ones; the choice goes with it.
    for (int r = 0; !chosenNr.isEmpty() && r < DatenGrid->rowCount(); ++r)
        if (QTableWidgetItem* item = DatenGrid->item(r, 0); item && item->text() == chosenNr) {
            DatenGrid->selectRow(r);
            DatenGrid->scrollToItem(item);
            break;
        }
}

// The form closes as accepted even when no job was found, so the caller has to test chosenFile()
// for empty. The old choice is cleared first, so that a later call that finds nothing cannot
// return it again.
void TProduktlistenForm::ChooseJob()
{
    const QList<QTableWidgetSelectionRange> ranges = DatenGrid->selectedRanges();
    m_chosenFile.clear();
    m_chosenNr = 0;
    if (!ranges.isEmpty()) {
        const std::size_t row = static_cast<std::size_t>(ranges.first().topRow());
        if (row < m_table.rows.size()) {
            const ChosenJob job = ChooseRow(m_table.rows[row]);
            m_chosenFile = FromCp1252(job.file);
            m_chosenNr = job.nr;
        }
    }
    done(QDialog::Accepted);
}

}  // namespace ruma::production
