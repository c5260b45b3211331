/*
 * Lets the user judge a drawing's program before taking it, with the import's options in fields
 * and the path as a picture. Edits go through ApplyFields, which hands all fields to the
 * ImportPreview, imports again if an option changed and ends in ShowResult, where the labels,
 * buttons and picture are brought up to date. The dialog and TImportPathView both hold a reference
 * to the same preview, which must outlive them. The choice is only recorded here, for the caller
 * to read through choice().
 */
#include "mainwindow/importdlg.h"

#include "common/translations.h"
#include "mainwindow/importpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ruma::mainwindow {

using common::Text;

namespace {

// The import takes a moment on large drawings: the cursor says so, and is
// shown before the work starts.
class BusyCursor {
public:
    // Override cursors form a stack, so each object pushes one and its destructor pops it, on
    // early exits too. User input is held back while events are processed; otherwise a click could
    // start a second import inside the first.
    BusyCursor()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time for a single push.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

TImportPathView::TImportPathView(const ImportPreview& preview, double areaWidth, double areaHeight, QWidget* parent)
    : QWidget(parent), m_preview(preview), m_areaWidth(areaWidth), m_areaHeight(areaHeight)
{
    setMinimumSize(420, 320);
    setToolTip(Text(TextId::ImportPreviewHint));
    setAutoFillBackground(false);
}

// A default QSize is invalid and equals no real widget size, so the next paint rebuilds the paths.
// The size alone would not reveal a new import, because the widget usually keeps its own.
void TImportPathView::Invalidate()
{
    m_pathSize = QSize();
    update();
}

// Draws in two stages: the path is turned into pixels only when the widget's size or the import
// changed, and the stored pixel paths are then stroked at each paint. Without a usable result only
// the empty white box with its border appears.
void TImportPathView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const std::vector<script::ContourElement>& path = m_preview.Result().path;
    if (!m_preview.Ok() || path.empty())
        return;
    if (m_pathSize != size()) {
        // The shape and the origin its lead starts from, as large as the box allows.
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        // The bounds start at 0/0 and only grow, so the origin is inside the picture even when the
        // shape lies far from it.
        for (const script::ContourElement& e : path)
            for (const script::PointF& q : {e.from, e.to, e.via}) {
                minX = std::min(minX, q.X), maxX = std::max(maxX, q.X);
                minY = std::min(minY, q.Y), maxY = std::max(maxY, q.Y);
            }
        const double margin = 12;
        // The lower limit avoids a division by zero for a path without width or height; the other
        // direction then decides the scale.
        const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
        // The smaller ratio wins, so the shape fits both ways. For 100 x 50 in a box of 420 x 320
        // the ratios are 3.96 and 5.92; at 3.96 the shape is 396 x 198 pixels, with offsets of 12
        // and 61.
        const double scale = std::min((width() - 2 * margin) / w, (height() - 2 * margin) / h);
        const double offX = (width() - w * scale) / 2, offY = (height() - h * scale) / 2;
        auto px = [&](script::PointF q) {
            // Y grows upwards in the drawing and downwards on the screen, so it is turned over: in
            // the example above minY lands at 259 and maxY at 61.
            return QPointF(offX + (q.X - minX) * scale, height() - offY - (q.Y - minY) * scale);
        };
        // Arcs sampled about every pixel.
        m_contours.clear();
        m_links.clear();
        // One pixel expressed in drawing units, about 0.25 at a scale of 3.96. The lower limit
        // keeps the number of samples down when a tiny shape is enlarged greatly.
        const double step = std::max(1.0 / scale, 1e-3);
        for (const script::ContourElement& e : path) {
            QPainterPath& into = e.link ? m_links : m_contours;
            // Each element starts with its own move, since neighbours may go into different paths;
            // without it a line would be drawn across the gap left by the other kind.
            into.moveTo(px(e.from));
            if (!e.arc)
                into.lineTo(px(e.to));
            else
                script::SampleElement(e, step, [&](script::PointF q) { into.lineTo(px(q)); });
        }
        m_origin = px({0, 0});
        // With Y turned over, the area's upper left corner on the screen is (0, height). The area
        // does not count towards the scale, so it may reach beyond the box.
        m_area = QRectF(px({0, m_areaHeight}), px({m_areaWidth, 0}));
        m_pathSize = size();
    }

    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the grey border intact where the working area is larger than the picture.
    p.setClipRect(rect().adjusted(1, 1, -1, -1));
    if (m_areaWidth > 0 && m_areaHeight > 0) {
        p.setPen(QPen(QColor(150, 150, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_area);
    }
    // Links go first, so the contours stay on top where both run along the same place.
    p.setPen(QPen(QColor(140, 140, 140), 1, Qt::DashLine));
    p.drawPath(m_links);
    p.setPen(QPen(QColor(0, 0, 220), 1.5));
    p.drawPath(m_contours);
    // The origin, where the wire starts and ends.
    p.setPen(QPen(Qt::red, 1.5));
    p.drawLine(m_origin + QPointF(-5, 0), m_origin + QPointF(5, 0));
    p.drawLine(m_origin + QPointF(0, -5), m_origin + QPointF(0, 5));
}

// Builds the widgets from the preview's current options, runs the first import and shows its
// result, so the dialog opens already filled.
TImportDlg::TImportDlg(ImportPreview& preview, double areaWidth, double areaHeight, QWidget* parent)
    : QDialog(parent), m_preview(preview)
{
    setWindowTitle(Text(TextId::ImportCaption));
    setObjectName(QStringLiteral("TImportDlg"));
    auto field = [this](const QString& name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(name);
        e->setMaximumWidth(120);
        // editingFinished also comes when a field loses the focus as the dialog closes. The test
        // keeps that from importing again after a choice was made or the dialog was hidden.
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (m_choice == Cancelled && isVisible())
                ApplyFields();
        });
        return e;
    };
    ToleranzEd = field(QStringLiteral("ToleranzEd"), preview.NumberText(ImportNumber::Tolerance));
    LueckeEd = field(QStringLiteral("LueckeEd"), preview.NumberText(ImportNumber::Gap));
    MassstabEd = field(QStringLiteral("MassstabEd"), preview.NumberText(ImportNumber::Scale));
    EbenenEd = field(QStringLiteral("EbenenEd"), preview.LayersText());
    // Lifts the limit of 120 set by the helper, as a list of layers can be long.
    EbenenEd->setMaximumWidth(QWIDGETSIZE_MAX);
    EbenenEd->setToolTip(Text(TextId::ImportLayersHint));
    LageChk = new QCheckBox(Text(TextId::ImportKeepPosition), this);
    LageChk->setObjectName(QStringLiteral("LageChk"));
    LageChk->setChecked(preview.Options().keepPosition);
    LageChk->setToolTip(Text(TextId::ImportKeepPositionHint));
    // Connected after setChecked, because the slot ends in ShowResult, which uses labels that are
    // created further down.
    connect(LageChk, &QCheckBox::toggled, this, [this] { ApplyFields(); });

    VorschauBox = new TImportPathView(preview, areaWidth, areaHeight, this);
    VorschauBox->setObjectName(QStringLiteral("VorschauBox"));
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    DateiLbl = label("DateiLbl");
    DateiLbl->setText(QFileInfo(preview.File()).fileName());
    DateiLbl->setToolTip(preview.File());
    QFont bold = DateiLbl->font();
    bold.setBold(true);
    DateiLbl->setFont(bold);
    GroesseLbl = label("GroesseLbl");
    GroesseLbl->setFont(bold);
    UebersichtLbl = label("UebersichtLbl");
    UebersprungenLbl = label("UebersprungenLbl");
    HinweiseLbl = label("HinweiseLbl");
    HinweiseLbl->setStyleSheet(QStringLiteral("color: #a05000;"));
    FehlerLbl = label("FehlerLbl");
    FehlerLbl->setStyleSheet(QStringLiteral("color: #c00000;"));

    ErsetzenBtn = new QPushButton(Text(TextId::ImportReplaceButton), this);
    ErsetzenBtn->setObjectName(QStringLiteral("ErsetzenBtn"));
    ErsetzenBtn->setToolTip(Text(TextId::ImportReplaceHint));
    AnhaengenBtn = new QPushButton(Text(TextId::ImportAppendButton), this);
    AnhaengenBtn->setObjectName(QStringLiteral("AnhaengenBtn"));
    AnhaengenBtn->setToolTip(Text(TextId::ImportAppendHint));
    AbbrechenBtn = new QPushButton(Text(TextId::DialogCancel), this);
    AbbrechenBtn->setObjectName(QStringLiteral("AbbrechenBtn"));
    HilfeBtn = new QPushButton(Text(TextId::DialogHelp), this);
    HilfeBtn->setObjectName(QStringLiteral("HilfeBtn"));
    // Return in a field only takes the field, so that the preview can be
    // looked at before anything is replaced.
    for (QPushButton* b : {ErsetzenBtn, AnhaengenBtn, AbbrechenBtn, HilfeBtn})
        b->setAutoDefault(false);
    connect(ErsetzenBtn, &QPushButton::clicked, this, [this] { Take(Replace); });
    connect(AnhaengenBtn, &QPushButton::clicked, this, [this] { Take(Append); });
    // Leaves m_choice at Cancelled, its initial value.
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HilfeBtn, &QPushButton::clicked, this, [this] { emit helpRequested(kImportHelpContext); });

    auto* form = new QFormLayout;
    form->addRow(Text(TextId::ImportToleranceLabel), ToleranzEd);
    form->addRow(Text(TextId::ImportGapLabel), LueckeEd);
    form->addRow(Text(TextId::ImportScaleLabel), MassstabEd);
    form->addRow(Text(TextId::ImportLayersLabel), EbenenEd);
    form->addRow(LageChk);
    auto* side = new QVBoxLayout;
    side->addWidget(DateiLbl);
    side->addWidget(GroesseLbl);
    side->addWidget(UebersichtLbl);
    side->addWidget(UebersprungenLbl);
    side->addWidget(HinweiseLbl);
    side->addWidget(FehlerLbl);
    side->addSpacing(8);
    side->addLayout(form);
    side->addStretch(1);
    auto* sideBox = new QWidget(this);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(340);
    auto* top = new QHBoxLayout;
    top->addWidget(VorschauBox, 1);
    top->addWidget(sideBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HilfeBtn);
    buttons->addStretch();
    buttons->addWidget(ErsetzenBtn);
    buttons->addWidget(AnhaengenBtn);
    buttons->addWidget(AbbrechenBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(900, 540);

    {
        // The inner block ends the busy cursor before the result is shown. Refresh imports only if
        // the preview is stale, so one that is already up to date is used as it is.
        BusyCursor busy;
        m_preview.Refresh();
    }
    ShowResult(QString());
}

bool TImportDlg::ApplyFields()
{
    QString error;
    const std::pair<QLineEdit*, ImportNumber> numbers[] = {
        {ToleranzEd, ImportNumber::Tolerance}, {LueckeEd, ImportNumber::Gap}, {MassstabEd, ImportNumber::Scale}};
    // The loop goes on after a refusal, so every wrong field is coloured, while the message kept
    // is that of the first one.
    for (const auto& [edit, which] : numbers) {
        const QString refused = m_preview.SetNumber(which, edit->text());
        edit->setStyleSheet(refused.isEmpty() ? QString() : QStringLiteral("background: #ffd0d0;"));
        if (error.isEmpty())
            error = refused;
    }
    // Layers and position are stored even if a number was refused. The preview then stays stale,
    // and the import follows once all numbers are accepted.
    m_preview.SetLayers(EbenenEd->text());
    m_preview.SetKeepPosition(LageChk->isChecked());
    // Stale is asked here rather than left to Refresh, so that leaving a field unchanged does not
    // flash the busy cursor.
    if (error.isEmpty() && m_preview.Stale()) {
        BusyCursor busy;
        m_preview.Recompute();
    }
    ShowResult(error);
    return error.isEmpty();
}

void TImportDlg::ShowResult(const QString& fieldError)
{
    GroesseLbl->setText(m_preview.SizeText());
    UebersichtLbl->setText(m_preview.SummaryText());
    const QStringList skipped = m_preview.SkippedLines();
    UebersprungenLbl->setText(
        Text(TextId::ImportSkippedHeading) + QLatin1Char(' ') +
        (skipped.isEmpty() ? Text(TextId::ImportNothingSkipped) : skipped.join(QStringLiteral(", "))));
    UebersprungenLbl->setVisible(m_preview.Ok());
    const QStringList warnings = m_preview.WarningLines();
    HinweiseLbl->setText(Text(TextId::ImportWarningsHeading) + QLatin1Char('\n') + warnings.join(QLatin1Char('\n')));
    HinweiseLbl->setVisible(!warnings.isEmpty());
    // A refused field comes before the import's own error, since the result on display still
    // belongs to the earlier options.
    const QString error = !fieldError.isEmpty() ? fieldError : m_preview.ErrorText();
    FehlerLbl->setText(error);
    FehlerLbl->setVisible(!error.isEmpty());
    const bool take = fieldError.isEmpty() && m_preview.CanTake();
    ErsetzenBtn->setEnabled(take);
    AnhaengenBtn->setEnabled(take);
    VorschauBox->Invalidate();
}

// The buttons reflect the last import, but applying the fields may run a new one that fails, so
// CanTake is asked again. On a refusal the dialog stays open with the reason shown.
void TImportDlg::Take(Choice choice)
{
    // A field typed into and not yet left counts as it stands.
    if (!ApplyFields() || !m_preview.CanTake())
        return;
    // Set before accept(), because the handler of the fields reads m_choice while the dialog
    // closes.
    m_choice = choice;
    accept();
}

}  // namespace ruma::mainwindow
