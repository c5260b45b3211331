/*
 * Lets the user style a line of lettering with an optional bar under it, edit the text in place,
 * and take the result as an image on the clipboard. Mouse events on the drawing area go to the
 * dialog, which hands them to the bar; the bar's answer to a release decides whether the line
 * editor opens or its text is applied. When font or text changes, the bar's offsets are read with
 * the old measurements, then the change is made, then the bar is placed with the new ones. Screen
 * and picture share one paint routine, and the layout is given in the picture's own pixels.
 */
#include "drawing/ui/textdlg.h"

#include "common/translations.h"
#include "drawing/ui/pastellform.h"
#include "machine/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace ruma::drawing {

using common::Text;

// The white area the lettering is painted on. It keeps no state of its own: painting and mouse
// handling are passed to the dialog in widget coordinates.
class LetterBox : public QWidget {
public:
    explicit LetterBox(TTextDlg* dlg) : QWidget(dlg), m_dlg(dlg)
    {
        // Without tracking, moves would arrive only with a button held, and BoxMove could not
        // change the cursor while hovering over the bar.
        setMouseTracking(true);
        // The dialog's Paint draws no background, so the widget has to clear itself to white
        // before each paint.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_dlg->Paint(p);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_dlg->BoxPress(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        m_dlg->BoxMove(e->position().toPoint(), e->buttons() & Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_dlg->BoxRelease(e->position().toPoint());
    }

private:
    TTextDlg* m_dlg;
};

namespace {

// Shows the letter colour and acts as a second colour button through the callback it is given.
class Swatch : public QWidget {
public:
    Swatch(QWidget* parent, std::function<void()> clicked) : QWidget(parent), m_clicked(std::move(clicked))
    {
        setFixedSize(28, 22);
    }
    // Set from outside; the widget repaints only after a separate update().
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), colour);
        p.setPen(Qt::black);
        // A one pixel pen draws one pixel beyond the rectangle's width and height, so 28 x 22 is
        // reduced to 27 x 21 to keep the right and lower edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_clicked(); }

private:
    std::function<void()> m_clicked;
};

// Suggestions only: the size box is editable, and FontChanged takes any whole number from 1 to
// 2000.
constexpr int kSizes[] = {12,  14,  16,  20,  24,  28,  32,  36,  40,  48,  54,  64,  72,  80,  90,  100,
                          120, 144, 150, 160, 180, 200, 210, 240, 250, 280, 300, 320, 340, 350, 360, 380,
                          400, 420, 440, 460, 480, 500, 520, 540, 560, 580, 600, 620, 640, 660, 680, 700};

}  // namespace

// The controls are preset before their signals are connected, so the presets do not run
// FontChanged one by one with half the controls filled. It is called once at the end instead.
TTextDlg::TTextDlg(const QFont& font, const QString& text, QWidget* parent)
    : QDialog(parent), m_font(font), m_text(text)
{
    setWindowTitle(Text(TextId::LetteringCaption));
    // FontChanged calls this without testing it, so it must hold a function at all times; the
    // default drops the message.
    showError = [](const QString&) {};
    // An invalid colour means the palette was cancelled, and the button's handler then keeps the
    // old colour.
    chooseColour = [this](const QColor& start) {
        // The user colours live in the program folder, which is the user's own.
        TPastellForm palette(
            QString::fromStdString(machine::Settings().ProgramFolder) + QStringLiteral("htmlcolors.pal"), true, this);
        palette.SelectColour(start);
        return palette.exec() == QDialog::Accepted ? palette.SelectedColour() : QColor();
    };
    auto* v = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    FontNameCombo = new QComboBox(this);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontNameCombo->addItems(families);
    FontSizeCombo = new QComboBox(this);
    FontSizeCombo->setEditable(true);
    for (int s : kSizes)
        FontSizeCombo->addItem(QString::number(s));
    fettbtn = new QToolButton(this);
    fettbtn->setText(QStringLiteral("F"));
    fettbtn->setCheckable(true);
    QFont b = fettbtn->font();
    b.setBold(true);
    fettbtn->setFont(b);
    FarbBtn = new QToolButton(this);
    {
        // Three paint dots: the palette.
        QPixmap pm(20, 20);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor dots[] = {QColor(0xFF, 0xD0, 0xD0), QColor(0xD0, 0xFF, 0xD0), QColor(0xD0, 0xD0, 0xFF)};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(dots[i].darker(130));
            // The centres are (5, 12), (10, 6) and (15, 12), a triangle of overlapping dots.
            p.drawEllipse(QPointF(5 + 5 * i, i == 1 ? 6 : 12), 4, 4);
        }
        p.end();
        FarbBtn->setIcon(QIcon(pm));
    }
    Shape1 = new Swatch(this, [this] { FarbBtn->click(); });
    unterstrichbtn = new QToolButton(this);
    unterstrichbtn->setText(QStringLiteral("A"));
    QFont under = unterstrichbtn->font();
    under.setUnderline(true);
    under.setBold(true);
    unterstrichbtn->setFont(under);
    unterstrichbtn->setCheckable(true);
    mitSpaceChk = new QCheckBox(Text(TextId::WithBlanks), this);
    mitSpaceChk->setChecked(true);
    AbbrechenBtn = new QPushButton(Text(TextId::LetteringCancel), this);
    UebernehmenBtn = new QPushButton(Text(TextId::LetteringTakeOver), this);
    for (QWidget* w : std::initializer_list<QWidget*>{FontNameCombo, FontSizeCombo, fettbtn, FarbBtn, Shape1,
                                                      unterstrichbtn, mitSpaceChk})
        tools->addWidget(w);
    tools->addStretch();
    tools->addWidget(AbbrechenBtn);
    tools->addWidget(UebernehmenBtn);
    v->addLayout(tools);
    PaintBox1 = new LetterBox(this);
    v->addWidget(PaintBox1, 1);
    InPlaceEd = new QLineEdit(PaintBox1);
    InPlaceEd->hide();

    // Preselect what the picture dialog handed over.
    const int at = FontNameCombo->findText(m_font.family(), Qt::MatchFixedString);
    if (at >= 0)
        FontNameCombo->setCurrentIndex(at);
    else
        FontNameCombo->setEditText(m_font.family());
    // A font sized in pixels reports a point size of -1; the box then starts at 100.
    FontSizeCombo->setEditText(QString::number(m_font.pointSize() > 0 ? m_font.pointSize() : 100));
    fettbtn->setChecked(m_font.bold());
    static_cast<Swatch*>(Shape1)->colour = m_colour;

    connect(FontNameCombo, &QComboBox::currentTextChanged, this, [this] { FontChanged(); });
    connect(FontSizeCombo, &QComboBox::currentTextChanged, this, [this] { FontChanged(); });
    connect(fettbtn, &QToolButton::toggled, this, [this] { FontChanged(); });
    connect(mitSpaceChk, &QCheckBox::toggled, this, [this] {
        ReadBarOffsets();
        PlaceBar();
        PaintBox1->update();
    });
    // Only a missing bar is placed here, so one that was dragged keeps its position when switched
    // off and on again.
    connect(unterstrichbtn, &QToolButton::toggled, this, [this](bool on) {
        if (on && !m_bar.Exists())
            PlaceBar();
        PaintBox1->update();
    });
    connect(FarbBtn, &QToolButton::clicked, this, [this] {
        if (!chooseColour)
            return;
        const QColor c = chooseColour(m_colour);
        if (c.isValid())
            SetLetterColour(c);
    });
    // Return takes the text; passed on, it would press the dialog's first
    // button and cancel the lettering.
    InPlaceEd->installEventFilter(this);
    AbbrechenBtn->setAutoDefault(false);
    UebernehmenBtn->setAutoDefault(false);
    // Return is swallowed by the event filter, so this mainly catches the focus leaving the line.
    // An editor that is already hidden has nothing to apply.
    connect(InPlaceEd, &QLineEdit::editingFinished, this, [this] {
        if (InPlaceEd->isVisible())
            ApplyText();
    });
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(UebernehmenBtn, &QPushButton::clicked, this, [this] { Take(); });

    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // Must come before the geometry, because LineHeight measures with m_font, which takes its size
    // from the controls here.
    FontChanged();
    setGeometry(screen.left() + 150, screen.top() + 100, std::max(screen.width() - 150, 400),
                std::min(LineHeight() + 100, std::max(screen.height() - 100, 200)));
}

void TTextDlg::SetLetterColour(const QColor& c)
{
    m_colour = c;
    static_cast<Swatch*>(Shape1)->colour = c;
    Shape1->update();
    FontChanged();
}

bool TTextDlg::WithBlanks() const { return mitSpaceChk->isChecked(); }

// Copies the controls into m_font. ReadBarOffsets measures with m_font, so it has to run before
// the first change to it, and PlaceBar after the last.
void TTextDlg::FontChanged()
{
    // The bar keeps its place relative to the text as it was written.
    ReadBarOffsets();
    bool ok = false;
    const int size = FontSizeCombo->currentText().trimmed().toInt(&ok);
    // Numbers outside the range, such as 0 or 2001, count as unreadable too. The old size then
    // stays, while family and bold are still taken over below.
    if (!ok || size < 1 || size > 2000) {
        // A size being typed stays as it was until it is a number.
        if (!FontSizeCombo->currentText().trimmed().isEmpty() && !FontSizeCombo->hasFocus())
            showError(Text(TextId::FontSizeNoNumber).arg(FontSizeCombo->currentText()));
    } else {
        m_font.setPointSize(size);
    }
    m_font.setFamily(FontNameCombo->currentText());
    m_font.setBold(fettbtn->isChecked());
    PlaceBar();
    if (PaintBox1)
        PaintBox1->update();
}

QString TTextDlg::Written() const { return WithBlanks() ? QLatin1Char(' ') + m_text + QLatin1Char(' ') : m_text; }

int TTextDlg::BlankWidth() const { return WithBlanks() ? QFontMetrics(m_font).horizontalAdvance(QLatin1Char(' ')) : 0; }

// Includes the leading blank but not the trailing one, so the bar ends with the last letter.
// WrittenWidth counts both and sizes the picture.
int TTextDlg::TextRight() const
{
    return QFontMetrics(m_font).horizontalAdvance(WithBlanks() ? QLatin1Char(' ') + m_text : m_text);
}

int TTextDlg::WrittenWidth() const { return QFontMetrics(m_font).horizontalAdvance(Written()); }

// "Wg" has both a tall capital and a descender; a tenth is added as spacing, so a height of 50
// gives 55.
int TTextDlg::LineHeight() const
{
    return static_cast<int>(std::lround(1.1 * QFontMetrics(m_font).boundingRect(QStringLiteral("Wg")).height()));
}

// The bar stands on the baseline, its top just over the letters' feet, so
// that the picture shows them joined as the wire will cut them.
void TTextDlg::PlaceBar() { m_bar.Place(BlankWidth(), TextRight(), BarBase(QFontMetrics(m_font).ascent())); }

// The counterpart of PlaceBar. It gives meaningful offsets only while font and text are still
// those the bar was placed with.
void TTextDlg::ReadBarOffsets()
{
    m_bar.ReadOffsets(BlankWidth(), TextRight(), BarBase(QFontMetrics(m_font).ascent()));
}

void TTextDlg::Paint(QPainter& p)
{
    p.setFont(m_font);
    p.setPen(m_colour);
    // The y coordinate is the baseline, so the ascent puts the top of the line at 0. The left
    // margin of 10 is repeated in PictureBox and PictureLayout, and the three must agree.
    p.drawText(QPoint(10, QFontMetrics(m_font).ascent()), Written());
    if (unterstrichbtn->isChecked() && m_bar.Exists()) {
        // A QRect made from two points includes both: top 60 and bottom 80 fill 21 rows.
        const QRect r(QPoint(m_bar.left, m_bar.top), QPoint(m_bar.right, m_bar.bottom));
        p.fillRect(r, m_colour);
        if (m_bar.selected) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void TTextDlg::BoxPress(QPoint at)
{
    if (unterstrichbtn->isChecked())
        m_bar.Press(at.x(), at.y());
    PaintBox1->update();
}

void TTextDlg::BoxMove(QPoint at, bool leftButton)
{
    if (!unterstrichbtn->isChecked())
        return;
    if (m_bar.MoveTo(at.x(), at.y(), leftButton))
        PaintBox1->update();
    if (!leftButton && m_bar.selected) {
        // Indexed directly by the bar's handle, so the handle must stay within 0 to 4 and a
        // further one needs its own entry here.
        static const Qt::CursorShape shapes[] = {Qt::OpenHandCursor, Qt::SizeHorCursor, Qt::SizeHorCursor,
                                                 Qt::SizeVerCursor, Qt::SizeVerCursor};
        PaintBox1->setCursor(m_bar.Contains(at.x(), at.y()) ? shapes[m_bar.handle] : Qt::ArrowCursor);
    }
}

void TTextDlg::BoxRelease(QPoint at)
{
    const bool barOn = unterstrichbtn->isChecked();
    // With the bar off, a leftover drag is ended and any left release opens the text for editing.
    const LetterBar::Release r =
        barOn ? m_bar.ReleaseAt(at.x(), at.y()) : (m_bar.dragging = false, LetterBar::Release::EditText);
    PaintBox1->unsetCursor();
    if (r == LetterBar::Release::EditText) {
        InPlaceEd->setFont(m_font);
        InPlaceEd->setText(m_text);
        InPlaceEd->setGeometry(18, 5, PaintBox1->width() - 20, QFontMetrics(m_font).height() + 8);
        InPlaceEd->show();
        InPlaceEd->setFocus();
        InPlaceEd->end(false);
    } else if (r == LetterBar::Release::ApplyText) {
        ApplyText();
    }
    PaintBox1->update();
}

// Also called by Take with no editor open; the text then stays and the bar is only placed again.
// With an editor open, changing "RumaCAD2" to "Schaum" moves an untouched bar's right end to the
// end of the new word.
void TTextDlg::ApplyText()
{
    // The offsets belong to the text the bar was placed on.
    ReadBarOffsets();
    // Visibility marks an open edit, so the text must be fetched before the editor is hidden.
    if (InPlaceEd->isVisible())
        m_text = InPlaceEd->text();
    InPlaceEd->hide();
    PlaceBar();
    PaintBox1->update();
}

QRect TTextDlg::PictureBox() const
{
    // The written text with its blanks, and the bar where it reaches further.
    QRect box(10, 0, WrittenWidth(), std::max(LineHeight(), QFontMetrics(m_font).height()));
    if (unterstrichbtn->isChecked() && m_bar.Exists())
        box = box.united(QRect(QPoint(m_bar.left, m_bar.top), QPoint(m_bar.right, m_bar.bottom)));
    // Cuts off whatever was dragged to negative coordinates and limits each side of the image to
    // 32768 pixels.
    return box.intersected(QRect(0, 0, 1 << 15, 1 << 15));
}

TTextDlg::Layout TTextDlg::PictureLayout() const
{
    const QRect box = PictureBox();
    Layout l;
    l.font = m_font;
    l.written = Written();
    // Subtracting the box's corner turns dialog coordinates into picture pixels. With an ascent of
    // 50 the origin is normally (0, 50); a bar dragged out to x = 4 moves the box's left edge
    // there, and the origin becomes (6, 50).
    l.origin = QPointF(QPoint(10, QFontMetrics(m_font).ascent()) - box.topLeft());
    if (unterstrichbtn->isChecked() && m_bar.Exists())
        l.bar =
            QRectF(QRect(QPoint(m_bar.left, m_bar.top), QPoint(m_bar.right, m_bar.bottom)).translated(-box.topLeft()));
    l.size = box.size();
    return l;
}

QImage TTextDlg::Picture()
{
    // Drawn off the screen so no window lies over it.
    const QRect box = PictureBox();
    QImage img(box.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(-box.topLeft());
    const bool selected = m_bar.selected;
    // Paint would draw the dotted selection frame into the picture, so the selection is switched
    // off for the call and restored afterwards.
    m_bar.selected = false;
    Paint(p);
    m_bar.selected = selected;
    return img;
}

// The order matters: text still open in the editor is applied first, so that the picture on the
// clipboard contains it, and the dialog closes last.
void TTextDlg::Take()
{
    m_bar.selected = false;
    ApplyText();
    QGuiApplication::clipboard()->setImage(Picture());
    accept();
}

bool TTextDlg::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == InPlaceEd && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (InPlaceEd->isVisible())
                ApplyText();
            // Swallowed even when the editor is hidden, so the key never reaches the dialog's
            // buttons.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Accepting and rejecting both end here. Text in an open editor is kept even on cancel, so a
// caller must check the result before using it.
void TTextDlg::done(int result)
{
    if (InPlaceEd->isVisible())
        m_text = InPlaceEd->text();
    QDialog::done(result);
}

}  // namespace ruma::drawing
