/*
 * Builds the start wizard window and keeps it in step with StartWizardModel, which decides what
 * each step allows. Clicks and typing go to the model first; Refresh then copies the model's state
 * back into the widgets, so control runs in a circle from widget to model to widget. The
 * constructor loads the material list, builds the widgets and creates the model last, because the
 * handlers use the model as soon as they run. Two shared marks keep Refresh from disturbing the
 * operator: m_filling silences the grid while code changes it, and m_kerfRowShown tells whether
 * the kerf field belongs to the row in force.
 */
#include "startform.h"

#include "common/helpkey.h"
#include "common/heftseite.h"
#include "common/messagedlg.h"
#include "common/qtcp1252.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "startwizard/numberpicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace ruma::startwizard {

namespace {

using common::FromCp1252;
using common::ToCp1252OrEmpty;

using common::Text;

// Numbers in the window follow its language; programs keep their ".".
char DecimalSeparator() { return common::TranslationsLanguage() == QLatin1String("de") ? ',' : '.'; }

// The picture goes out as UTF-8 and the result is read back as UTF-8, so a unit with characters
// beyond ASCII survives the trip. Speeds are kept in tenths, so callers divide by 10.0 first: 85
// becomes 8.5 before it gets here.
QString Formatted(double value, TextId pictureText)
{
    return QString::fromStdString(FormatPicture(value, Text(pictureText).toStdString(), DecimalSeparator()));
}

// Drawn in code, so the checklist needs no picture files. The constructor draws both variants once
// and Refresh merely swaps them. A QPixmap needs the running QApplication, so this must not be
// called for a static object.
QPixmap CheckIcon(bool checked)
{
    QPixmap pm(28, 28);
    // A new QPixmap has undefined contents; without this fill the area outside the rounded box
    // could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 3, 22, 22), 3, 3);
    if (checked) {
        p.setPen(QPen(QColor(0, 140, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(7, 14), QPointF(12, 20), QPointF(22, 7)}));
    }
    return pm;
}

}  // namespace

// The handlers connected here dereference m_model, which exists only near the end of the
// constructor. Until then nothing may set off a connected signal: filling the grid is covered by
// m_filling, and the edit fields and check boxes are not given values before the first Refresh.
TStartForm::TStartForm(const StartWizardModel::Inputs& in, const QString& programFolder, WizardMachine* machine,
                       QWidget* parent)
    : QDialog(parent), m_folder(programFolder)
{
    setWindowTitle(Text(TextId::WizardCaption));
    setFixedSize(900, 470);
    QFont f = font();
    f.setFamily(QStringLiteral("Arial"));
    f.setPixelSize(13);
    setFont(f);
    // A member rather than a direct call, so the owner can replace it after construction; each
    // later message goes through whatever is stored at that moment.
    showMessage = [this](const QString& text, int kind) { common::ShowMessageDlg(text, kind, common::BtnOk, this); };

    m_boxIcon = CheckIcon(false);
    m_checkIcon = CheckIcon(true);

    // The material list, or the one default material without it.
    const MaterialList fallback =
        DefaultMaterialList(ToCp1252OrEmpty(Text(TextId::MaterialTitle)), ToCp1252OrEmpty(Text(TextId::SizeTitle)),
                            ToCp1252OrEmpty(Text(TextId::SpeedTitle)), ToCp1252OrEmpty(Text(TextId::DefaultMaterial)));
    // The folder is put directly in front of the file name, and likewise of "bitmaps/", so
    // programFolder must end with a separator. A missing file leaves the reason empty and the
    // default material is used without a warning.
    LoadedMaterialList loaded = LoadMaterialList(m_folder.toStdString(), kMaterialListFile, fallback);
    QString listWarning;
    if (!loaded.reason.empty())
        listWarning = Text(TextId::MaterialListUnreadable)
                          .arg(QString::fromLatin1(kMaterialListFile), QString::fromStdString(loaded.reason));

    // Checklist: picture and label of each step.
    const char* imgNames[] = {"chk7img", "chk1img", "chk2img", "chk3img", "chk4img", "chk5img", "chk6img"};
    // Indexed by step - 1, not by the number in the name: step 1 is chk7, step 2 is chk1 and step
    // 7 is chk6. Both name tables must keep this order and have an entry for each step.
    const char* lblNames[] = {"chk7lbl", "chk1lbl", "chk2lbl", "chk3lbl", "chk4lbl", "chk5lbl", "chk6lbl"};
    for (int step = 1; step <= StartWizardModel::kSteps; ++step) {
        // Steps stand 52 pixels apart: step 1 at y = 20, step 7 at 20 + 6 * 52 = 332.
        const int y = 20 + (step - 1) * 52;
        QToolButton* img = new QToolButton(this);
        img->setObjectName(QLatin1String(imgNames[step - 1]));
        img->setGeometry(10, y, 36, 36);
        img->setIconSize(QSize(28, 28));
        img->setAutoRaise(true);
        // A label that can be clicked: a flat button drawn as text.
        QPushButton* lbl = new QPushButton(Text(TextAt(TextId::WizardStepName, step - 1)), this);
        lbl->setObjectName(QLatin1String(lblNames[step - 1]));
        lbl->setGeometry(52, y + 4, 172, 28);
        lbl->setFlat(true);
        lbl->setCursor(Qt::PointingHandCursor);
        chkImg[static_cast<std::size_t>(step - 1)] = img;
        chkLbl[static_cast<std::size_t>(step - 1)] = lbl;
        // The step is captured by value because the handler runs long after the loop variable is
        // gone. The model's answer tells AfterClick whether there is anything to redraw.
        connect(img, &QToolButton::clicked, this, [this, step] { AfterClick(m_model->ClickPicture(step)); });
        connect(lbl, &QPushButton::clicked, this, [this, step] { AfterClick(m_model->ClickLabel(step)); });
    }

    // Pages 0..6 (step 1 has page 6), each with its instructions.
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setGeometry(235, 10, 330, 400);
    std::array<QWidget*, StartWizardModel::kSteps> pages{};
    for (int page = 0; page < StartWizardModel::kSteps; ++page) {
        // Created without a parent; addWidget makes the stack the owner, and the order of adding
        // fixes the page index that Refresh selects.
        pages[static_cast<std::size_t>(page)] = new QWidget;
        Notebook1->addWidget(pages[static_cast<std::size_t>(page)]);
    }
    for (int step = 1; step <= StartWizardModel::kSteps; ++step) {
        // Texts and m_notes go by step, the widgets by page, so the page has to be looked up
        // through PageOf and not taken as step - 1.
        QWidget* page = pages[static_cast<std::size_t>(StartWizardModel::PageOf(step))];
        auto* note = new common::THeftSeite(page);
        // The material page needs the short note: its grid starts at y = 124, just below the 118
        // pixels, while the controls of the other pages start at 210 or lower.
        note->setGeometry(0, 0, 330, step == StartWizardModel::StepMaterial ? 118 : 200);
        note->setTitle(Text(TextAt(TextId::WizardStepName, step - 1)));
        note->setText(Text(TextAt(TextId::WizardNameInstruction, step - 1)));
        m_notes[static_cast<std::size_t>(step - 1)] = note;
    }
    QFont big = f;
    big.setPixelSize(15);
    big.setBold(true);

    QWidget* namePage = pages[6];
    NameEd = new QLineEdit(namePage);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setGeometry(10, 214, 300, 28);
    NameEd->setMaxLength(40);
    // Runs on each keystroke, so what depends on the name follows while typing. Refresh never
    // writes NameEd; if it did, the cursor would jump and the trimmed name would swallow a blank
    // typed between two words.
    connect(NameEd, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_model->SetName(t.trimmed().toStdString());
        Refresh();
    });
    connect(NameEd, &QLineEdit::returnPressed, this, [this] { AfterClick(m_model->NameEntered()); });

    BreitenLbl = new QLabel(pages[0]);
    BreitenLbl->setObjectName(QStringLiteral("BreitenLbl"));
    BreitenLbl->setGeometry(10, 214, 310, 26);
    BreitenLbl->setFont(big);
    BreitenLbl->setText(Text(TextId::BlockWidthLabel) + QString::number(in.blockWidth) + Text(TextId::MillimetreUnit));
    HoehenLbl = new QLabel(pages[0]);
    HoehenLbl->setObjectName(QStringLiteral("HoehenLbl"));
    HoehenLbl->setGeometry(10, 246, 310, 26);
    HoehenLbl->setFont(big);
    HoehenLbl->setText(Text(TextId::BlockHeightLabel) + QString::number(in.blockHeight) + Text(TextId::MillimetreUnit));

    // The outer lambda is used only inside the constructor and may capture by reference. The click
    // handler in it outlives the constructor and therefore takes its own copy of the file name.
    auto pictureButton = [&](QWidget* page, const char* name, int x, const QString& file) {
        auto* b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 210, 152, 116);
        b->setIconSize(QSize(144, 108));
        b->setIcon(QPixmap(m_folder + QStringLiteral("bitmaps/") + file));
        connect(b, &QToolButton::clicked, this, [this, file] { ShowPicture(file); });
        return b;
    };
    BuegelBildBtn = pictureButton(pages[1], "BuegelBildBtn", 4, QStringLiteral("b5_Buegelstellung.bmp"));
    ArmBildBtn = pictureButton(pages[1], "ArmBildBtn", 172, QStringLiteral("b4_Armstellung.bmp"));

    SpeedButton1 = new QPushButton(Text(TextId::WizardBaseButton), pages[2]);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(10, 214, 260, 36);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TextId message = m_model->BasePosition();
        // Restored before the message is shown; otherwise the operator would face the message
        // under the wait cursor.
        QApplication::restoreOverrideCursor();
        if (message != TextId::None)
            showMessage(Text(message), common::MsgWarning);
    });

    QWidget* materialPage = pages[4];
    const MaterialList& list = loaded.list;
    werkstoffgrid = new QTableWidget(materialPage);
    werkstoffgrid->setObjectName(QStringLiteral("werkstoffgrid"));
    werkstoffgrid->setGeometry(0, 124, 330, 166);
    werkstoffgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    werkstoffgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    werkstoffgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    werkstoffgrid->verticalHeader()->setVisible(false);
    werkstoffgrid->verticalHeader()->setDefaultSectionSize(22);
    FillGrid(list);
    // The grid counts materials from 0, the list has its titles in row 0, hence row + 1. Qt
    // reports row -1 when no cell is current, and changes made by FillGrid or Refresh must not
    // count as a choice by the operator.
    connect(werkstoffgrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_filling && row >= 0)
            CellSelected(row + 1);
    });

    TempoLbl = new QLabel(materialPage);
    TempoLbl->setObjectName(QStringLiteral("TempoLbl"));
    TempoLbl->setGeometry(4, 296, 130, 36);
    TempoLbl->setFont(big);
    TempoLbl->setFrameShape(QFrame::Panel);
    TempoLbl->setFrameShadow(QFrame::Sunken);
    TempoLbl->setAlignment(Qt::AlignCenter);
    SpinUpBtn = new QToolButton(materialPage);
    SpinUpBtn->setObjectName(QStringLiteral("SpinButton1Up"));
    SpinUpBtn->setArrowType(Qt::UpArrow);
    SpinUpBtn->setGeometry(138, 296, 26, 18);
    SpinDownBtn = new QToolButton(materialPage);
    SpinDownBtn->setObjectName(QStringLiteral("SpinButton1Down"));
    SpinDownBtn->setArrowType(Qt::DownArrow);
    SpinDownBtn->setGeometry(138, 314, 26, 18);
    connect(SpinUpBtn, &QToolButton::clicked, this, [this] {
        m_model->SpeedUpClicked();
        Refresh();
    });
    connect(SpinDownBtn, &QToolButton::clicked, this, [this] {
        m_model->SpeedDownClicked();
        Refresh();
    });
    feinCbx = new QCheckBox(Text(TextId::FineSteps), materialPage);
    feinCbx->setObjectName(QStringLiteral("feinCbx"));
    feinCbx->setGeometry(180, 302, 150, 24);
    connect(feinCbx, &QCheckBox::toggled, this, [this](bool on) { m_model->SetFineSteps(on); });

    auto* kerfCaption = new QLabel(Text(TextId::KerfPointsLabel), materialPage);
    kerfCaption->setGeometry(4, 340, 108, 26);
    FugenEd = new QLineEdit(materialPage);
    FugenEd->setObjectName(QStringLiteral("FugenEd"));
    FugenEd->setGeometry(112, 340, 140, 26);
    FugenEd->setMaxLength(200);
    FugenEd->setToolTip(Text(TextId::KerfPointsHint));
    connect(FugenEd, &QLineEdit::returnPressed, this, [this] { SaveKerfPoints(); });
    FugenSpeichernBtn = new QPushButton(Text(TextId::KerfPointsSave), materialPage);
    FugenSpeichernBtn->setObjectName(QStringLiteral("FugenSpeichernBtn"));
    FugenSpeichernBtn->setGeometry(256, 340, 74, 26);
    connect(FugenSpeichernBtn, &QPushButton::clicked, this, [this] { SaveKerfPoints(); });
    FugenHinweisLbl = new QLabel(Text(TextId::KerfPointsHint), materialPage);
    FugenHinweisLbl->setObjectName(QStringLiteral("FugenHinweisLbl"));
    FugenHinweisLbl->setGeometry(4, 368, 326, 30);
    FugenHinweisLbl->setWordWrap(true);
    QFont hintFont = f;
    hintFont.setPixelSize(11);
    FugenHinweisLbl->setFont(hintFont);
    FugenHinweisLbl->setStyleSheet(QStringLiteral("color: #505050;"));

    QWidget* summary = pages[5];
    // Gives back only the value label, which Refresh fills; the caption stays with the page as its
    // child. The rows are 32 pixels apart, from 214 to 310, and the compensation box follows at
    // 342.
    auto summaryRow = [&](int y, TextId captionText, const char* name) {
        auto* caption = new QLabel(Text(captionText), summary);
        caption->setGeometry(10, y, 170, 26);
        auto* value = new QLabel(summary);
        value->setObjectName(QLatin1String(name));
        value->setGeometry(180, y, 140, 26);
        value->setFont(big);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return value;
    };
    laengenLbl = summaryRow(214, TextId::WizardLengthLabel, "laengenLbl");
    geschwlbl = summaryRow(246, TextId::CuttingSpeedLabel, "geschwlbl");
    ZeitLbl = summaryRow(278, TextId::WizardTimeLabel, "ZeitLbl");
    FugeLbl = summaryRow(310, TextId::KerfLabel, "FugeLbl");
    FugeCbx = new QCheckBox(Text(TextId::KerfCompensate), summary);
    FugeCbx->setObjectName(QStringLiteral("FugeCbx"));
    FugeCbx->setGeometry(10, 342, 310, 24);
    // Needs a Refresh because InnenCbx is enabled only while this box is checked. InnenCbx itself
    // governs no other widget, so its handler just tells the model.
    connect(FugeCbx, &QCheckBox::toggled, this, [this](bool on) {
        m_model->SetCompensateKerf(on);
        Refresh();
    });
    InnenCbx = new QCheckBox(Text(TextId::KerfInwards), summary);
    InnenCbx->setObjectName(QStringLiteral("InnenCbx"));
    InnenCbx->setGeometry(30, 368, 290, 24);
    connect(InnenCbx, &QCheckBox::toggled, this, [this](bool on) { m_model->SetKeepInner(on); });

    BildImg = new QLabel(this);
    BildImg->setObjectName(QStringLiteral("BildImg"));
    BildImg->setGeometry(575, 10, 320, 240);
    BildImg->setFrameShape(QFrame::Box);
    BildImg->setAlignment(Qt::AlignCenter);

    HelpBtn = new QPushButton(Text(TextId::DialogHelp), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setGeometry(575, 424, 100, 32);
    HelpBtn->setVisible(false);
    ruma::common::HelpOnF1(*this, *HelpBtn);
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (m_help)
            m_help(3210);
    });
    CancelBtn = new QPushButton(Text(TextId::DialogCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(685, 424, 100, 32);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    StartBtn = new QPushButton(Text(TextId::StartButton), this);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    StartBtn->setGeometry(795, 424, 100, 32);
    QFont startFont = f;
    startFont.setBold(true);
    StartBtn->setFont(startFont);
    // Start has no result that is used here; AfterClick asks the model whether it is finished,
    // closes the window if so and otherwise shows the new state.
    connect(StartBtn, &QPushButton::clicked, this, [this] {
        m_model->Start();
        AfterClick(true);
    });
    // Enter belongs to the name field, not to a default button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // Opening: the caption as it is now, the materials, the preselected row.
    m_model = std::make_unique<StartWizardModel>(in, loaded.list, windowTitle().toStdString(), machine);
    // Set before the first Refresh, which already asks the model for its caption.
    m_model->captionNameJoin = Text(TextId::OperatorSuffix).toStdString();
    // m_lastPage and m_kerfRowShown are still -1 and match no page or row, so this first call also
    // sets the page, its picture and the kerf field.
    Refresh();
    NameEd->setFocus();
    // Waits for the event loop, so the constructor has returned and a showMessage replaced by the
    // owner is the one used. With the form as context object, the call is dropped if the form is
    // destroyed first.
    if (!listWarning.isEmpty())
        QTimer::singleShot(0, this, [this, listWarning] { showMessage(listWarning, common::MsgWarning); });
}

// The widget pointers need no delete: the widgets are children of the dialog or of its pages, and
// QDialog's base destructor removes them after the members, the model included, are gone.
TStartForm::~TStartForm() = default;

QString TStartForm::operatorName() const { return QString::fromStdString(m_model->Name()); }
// The material name comes from the list in Windows-1252, the operator's name was stored as UTF-8
// by the name field. Exchanging the two conversions would garble umlauts.
QString TStartForm::materialName() const { return FromCp1252(m_model->MaterialName()); }

// Stores the function before giving the model a callback that calls it through the member. An
// empty function takes the callback away again. The current speed is not sent from here; the
// display gets a value when the model next calls.
void TStartForm::setDrawingSpeedDisplay(std::function<void(const QString&)> show)
{
    m_drawingSpeed = std::move(show);
    if (m_drawingSpeed)
        m_model->showSpeedOnDrawing = [this](int speed) {
            m_drawingSpeed(Formatted(speed / 10.0, TextId::DrawingSpeedPicture));
        };
    else
        m_model->showSpeedOnDrawing = nullptr;
}

void TStartForm::setHelp(std::function<void(int)> showHelp)
{
    m_help = std::move(showHelp);
    HelpBtn->setVisible(static_cast<bool>(m_help));
}

// Valid for steps 1 to 7 only, as the table is read without a check. Steps 1 and 4 share a
// picture; step 7 has none and gives an empty string, on which ShowPicture leaves the earlier
// picture standing.
QString TStartForm::Picture(int step) const
{
    static const char* files[] = {"b2_Grundposition.bmp",
                                  "b6_Halbzeuge.bmp",
                                  "b5_Buegelstellung.bmp",
                                  "b2_Grundposition.bmp",
                                  "b7_Einspannen.bmp",
                                  "b8_Werkstoffe.bmp",
                                  nullptr};
    const char* f = files[step - 1];
    return f ? QString::fromLatin1(f) : QString();
}

void TStartForm::ShowPicture(const QString& file)
{
    if (file.isEmpty())
        return;
    // A missing picture leaves the previous one in place.
    QPixmap pm(m_folder + QStringLiteral("bitmaps/") + file);
    // The 2 pixels leave room for the box frame on each side. In the 318 x 238 that remain, a 640
    // x 480 picture becomes 317 x 238, its proportions kept.
    if (!pm.isNull())
        BildImg->setPixmap(pm.scaled(BildImg->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TStartForm::AfterClick(bool changed)
{
    // Asked before looking at the flag, so a finished wizard closes even when the click reported
    // no change.
    if (m_model->Finished()) {
        accept();
        return;
    }
    if (changed)
        Refresh();
}

// Takes a row of the list, 1 being the first material. The model may accept it, refuse it and
// leave a materialError, or return false without one; in the last case nothing is redrawn.
void TStartForm::CellSelected(int row)
{
    if (m_model->SelectMaterialRow(row)) {
        Refresh();
        return;
    }
    if (m_model->materialError) {
        // Copied because the reset on the next line destroys the stored value, while its texts are
        // still needed for the message.
        const MaterialChoice bad = *m_model->materialError;
        m_model->materialError.reset();
        Refresh();  // back to the row that is in force
        // Both texts go in with one arg call, so a "%2" that happens to stand in a cell is not
        // taken for a placeholder.
        showMessage(Text(TextId::SpeedNotANumber).arg(FromCp1252(bad.badSpeed), FromCp1252(bad.name)),
                    common::MsgError);
    }
}

void TStartForm::FillGrid(const MaterialList& list)
{
    // Clearing and resizing can move the current cell. Without the mark that would reach
    // CellSelected and choose a material, or touch the model before the constructor has created
    // it.
    m_filling = true;
    werkstoffgrid->clear();
    werkstoffgrid->setColumnCount(list.Columns());
    // Titles are not counted: a list of three rows gives two grid rows, and list row 1 lands in
    // grid row 0.
    werkstoffgrid->setRowCount(list.Materials());
    QStringList titles;
    for (int c = 0; c < list.Columns(); ++c)
        titles << FromCp1252(list.Cell(0, c));
    werkstoffgrid->setHorizontalHeaderLabels(titles);
    for (int r = 1; r <= list.Materials(); ++r)
        for (int c = 0; c < list.Columns(); ++c)
            werkstoffgrid->setItem(r - 1, c, new QTableWidgetItem(FromCp1252(list.Cell(r, c))));
    // The size and speed columns as wide as their texts, the name takes the rest.
    for (int c = 1; c < list.Columns(); ++c)
        werkstoffgrid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // With an empty list the header has no section 0 whose mode could be set.
    if (list.Columns() > 0)
        werkstoffgrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_filling = false;
}

// Checks the text, writes the file, then reads it back, in that order. A failure in checking or
// writing returns early, leaving the typed text, the grid and the model as they were, so the
// operator can correct and save again. An empty field is valid and stores the material without
// kerf points.
void TStartForm::SaveKerfPoints()
{
    // A character the list cannot hold makes its point no point, rather than vanish.
    QString typed = FugenEd->text();
    for (QChar& c : typed)
        if (!common::EncodableInCp1252(c))
            c = QLatin1Char('?');
    const KerfText parsed = ParseKerfText(common::ToCp1252Lossy(typed));
    if (parsed.error != KerfTextError::None) {
        // Indexed by the value of KerfTextError, so the order must follow that enum; a new error
        // needs its sentence at the same place. The first entry only fills the slot of None, which
        // does not get here.
        static constexpr TextId sentences[] = {TextId::None,
                                               TextId::KerfPointsNotAPoint,
                                               TextId::KerfPointsBadSpeed,
                                               TextId::KerfPointsBadKerf,
                                               TextId::KerfPointsTooFew,
                                               TextId::KerfPointsSpeedTwice};
        QString sentence = Text(sentences[static_cast<int>(parsed.error)]);
        // Not each sentence has to name the point, and QString::arg on a text without a
        // placeholder prints a runtime warning.
        if (sentence.contains(QLatin1String("%1")))
            sentence = sentence.arg(FromCp1252(parsed.point));
        showMessage(sentence, common::MsgError);
        return;
    }
    const std::string path = (m_folder + QLatin1String(kMaterialListFile)).toStdString();
    std::string reason;
    // The row comes from the model, not from the grid's current cell, so the points go to the
    // material in force. The title is converted to Windows-1252, the encoding of the file.
    if (!StoreKerfPoints(path, m_model->MaterialRow(), parsed.points,
                         common::ToCp1252Lossy(Text(TextId::KerfColumnTitle)), &reason)) {
        showMessage(Text(TextId::KerfPointsNotStored).arg(materialName(), QString::fromStdString(reason)),
                    common::MsgError);
        return;
    }
    // The list as written, so that grid, field and summary show what the file holds.
    LoadedMaterialList reread = LoadMaterialList(m_folder.toStdString(), kMaterialListFile, m_model->Materials());
    // Must come before ReplaceMaterials, which gets the list by move and may leave it empty. The
    // model's current list served as fallback, so a failed reread keeps the materials that were
    // shown.
    FillGrid(reread.list);
    m_model->ReplaceMaterials(std::move(reread.list));
    // The row number has not changed, so without this Refresh would keep the typed text. Now the
    // field is rewritten in the standard form: "3:1.2;9:0.8" becomes "3:1,2  9:0,8" in German.
    m_kerfRowShown = -1;
    Refresh();
}

// Goes from model to widgets only and may be called as often as needed. Widgets whose signals feed
// the model are either left alone or silenced while they are set, since their handlers would call
// back into the model or into Refresh itself.
void TStartForm::Refresh()
{
    const StartWizardModel& m = *m_model;
    for (int step = 1; step <= StartWizardModel::kSteps; ++step) {
        QToolButton* img = chkImg[static_cast<std::size_t>(step - 1)];
        QPushButton* lbl = chkLbl[static_cast<std::size_t>(step - 1)];
        img->setEnabled(m.PictureEnabled(step));
        img->setIcon(m.PictureChecked(step) ? m_checkIcon : m_boxIcon);
        const StepLabel state = m.Label(step);
        lbl->setEnabled(state != StepLabel::Disabled);
        QString style = QStringLiteral("QPushButton { text-align: left; border: none; padding-left: 4px; ");
        if (state == StepLabel::Current)
            style += QStringLiteral("color: #800000; font-weight: bold; ");
        else if (state == StepLabel::Done)
            style += QStringLiteral("color: #008000; ");
        lbl->setStyleSheet(style + QStringLiteral("}"));
    }
    setWindowTitle(QString::fromStdString(m.Caption()));
    // Only on a change of page, so a picture opened with the bow or arm button, and the keyboard
    // focus, survive the refreshes in between.
    if (m.Page() != m_lastPage) {
        m_lastPage = m.Page();
        Notebook1->setCurrentIndex(m.Page());
        ShowPicture(Picture(m.CurrentStep()));
        if (m.CurrentStep() == StartWizardModel::StepName)
            NameEd->setFocus();
    }
    // The grid shows the row in force.
    m_filling = true;
    // Material row 3 is grid row 2 and needs at least three grid rows; the test also covers a grid
    // without materials.
    if (m.MaterialRow() - 1 < werkstoffgrid->rowCount())
        werkstoffgrid->setCurrentCell(m.MaterialRow() - 1, 0);
    m_filling = false;
    // Typing is kept while the row stays; another row shows its own points.
    if (m.MaterialRow() != m_kerfRowShown) {
        m_kerfRowShown = m.MaterialRow();
        FugenEd->setText(FromCp1252(FormatKerfText(m.KerfPoints(), DecimalSeparator())));
    }
    TempoLbl->setText(Formatted(m.Speed() / 10.0, TextId::SpeedPicture));
    StartBtn->setVisible(m.StartVisible());
    laengenLbl->setText(Formatted(m.Length(), TextId::PathLengthPicture));
    geschwlbl->setText(Formatted(m.Speed() / 10.0, TextId::SpeedPicture));
    const std::optional<double> seconds = m.SummarySeconds();
    // A dash stands for a time the model cannot give, so that it is not mistaken for zero seconds.
    ZeitLbl->setText(seconds ? Formatted(*seconds, TextId::CuttingTimePicture) : QStringLiteral("-"));
    // No kerf known: nothing to make up for.
    const double kerf = m.KerfInUse();
    FugeLbl->setText(kerf > 0 ? Formatted(kerf, TextId::KerfPicture) : Text(TextId::KerfOff));
    FugeCbx->setEnabled(kerf > 0);
    // Without the blocker, setChecked would run the handler above. For a material without kerf the
    // box is shown unchecked although the model may still want compensation; the handler would
    // then write false into the model, and the wish would be lost when a material with a kerf is
    // chosen next.
    const QSignalBlocker quiet(FugeCbx);
    FugeCbx->setChecked(m.CompensateKerf() && kerf > 0);
    const QSignalBlocker quietToo(InnenCbx);
    InnenCbx->setChecked(m.KeepInner());
    // Reads the box and not the model, so it must follow the setChecked above: with a kerf of 0
    // the box is unchecked and the inward option is greyed, whatever CompensateKerf says.
    InnenCbx->setEnabled(FugeCbx->isChecked());
}

}  // namespace ruma::startwizard
