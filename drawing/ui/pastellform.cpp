/*
 * Shows a palette of fixed and user colours and keeps the user colours in a file. Every field has
 * one index, fixed fields first, which links Fields, FieldColour and m_selected. Clicks and
 * buttons change m_user, m_dark or m_selected, and Refresh then carries that state to the fields.
 * The constructor reads the file before the first Refresh.
 */
#include "drawing/ui/pastellform.h"

#include "common/translations.h"

#include <QColorDialog>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

namespace {

// A plain colour swatch that reports clicks; it holds no palette state, and Refresh sets its
// colour and border.
class ColourField : public QWidget {
public:
    ColourField(QWidget* parent, std::function<void(bool)> clicked) : QWidget(parent), m_clicked(std::move(clicked))
    {
        setFixedSize(34, 24);
    }
    QColor colour;
    bool bordered = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), colour);
        p.setPen(QPen(bordered ? Qt::black : colour.darker(115), 1));
        // A one pixel outline reaches one pixel beyond the given width and height, so the
        // rectangle is reduced to keep the right and bottom edges inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        if (bordered)
            p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release outside the field cancels the click. Every button other than the right one
        // counts as a left click.
        if (rect().contains(e->position().toPoint()))
            m_clicked(e->button() == Qt::RightButton);
    }

private:
    std::function<void(bool)> m_clicked;
};

QColor ToQColor(Rgb c) { return QColor::fromRgb(c); }
// QColor::rgb sets the alpha byte, which has to go before colours are compared or stored:
// 0xFF3366CC becomes 0x3366CC.
Rgb ToRgb(const QColor& c) { return c.rgb() & 0xFFFFFF; }

}  // namespace

TPastellForm::TPastellForm(const QString& userFile, bool dark, QWidget* parent)
    : QDialog(parent), m_userFile(userFile), m_dark(dark)
{
    setWindowTitle(Text(TextId::PaletteCaption));
    // A cancelled colour dialog returns an invalid colour, which FieldClicked checks for.
    chooseColour = [this](const QColor& start) { return QColorDialog::getColor(start, this); };
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    for (int c = 0; c < kPaletteColumns; ++c)
        for (int r = 0; r < kPaletteRows; ++r) {
            // Indices run down each column, so the top of the second column is kPaletteRows. The
            // loops fill Fields in the same order, which lets Refresh use the position as the
            // index.
            const int index = c * kPaletteRows + r;
            auto* f = new ColourField(this, [this, index](bool right) { FieldClicked(index, right); });
            grid->addWidget(f, r, c);
            Fields.push_back(f);
        }
    v->addLayout(grid);
    Label1 = new QLabel(Text(TextId::PaletteUserColours), this);
    v->addWidget(Label1);
    auto* users = new QHBoxLayout;
    users->setSpacing(4);
    for (int u = 0; u < kUserColours; ++u) {
        // User fields continue after the fixed ones; FieldClicked subtracts the same base to reach
        // m_user.
        const int index = kPaletteColumns * kPaletteRows + u;
        auto* f = new ColourField(this, [this, index](bool right) { FieldClicked(index, right); });
        f->setToolTip(Text(TextId::PaletteUserColourHint));
        users->addWidget(f);
        Fields.push_back(f);
    }
    v->addLayout(users);
    auto* buttons = new QHBoxLayout;
    defaultColorsBtn = new QPushButton(Text(TextId::PaletteDefaults), this);
    defaultColorsBtn->setToolTip(Text(TextId::PaletteDefaultsHint));
    dunkelBtn = new QPushButton(Text(TextId::PaletteLightDark), this);
    // The lettering asks for dark shades only.
    dunkelBtn->setVisible(!dark);
    OKBtn = new QPushButton(Text(TextId::PaletteOk), this);
    AbbrechenBtn = new QPushButton(Text(TextId::PaletteCancel), this);
    OKBtn->setDefault(true);
    buttons->addWidget(defaultColorsBtn);
    buttons->addWidget(dunkelBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(AbbrechenBtn);
    v->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(dunkelBtn, &QPushButton::clicked, this, [this] { SetDark(!m_dark); });
    // The defaults are written at once, so Cancel doesn't bring the old colours back. Reading the
    // file again makes the fields show what it really holds, even if writing failed.
    connect(defaultColorsBtn, &QPushButton::clicked, this, [this] {
        m_user = DefaultUserColours();
        QSaveFile f(m_userFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::fromStdString(UserColoursLine(m_user) + "\r\n"));
            f.commit();
        }
        ReadUserFile();
        Refresh();
    });
    ReadUserFile();
    Refresh();
}

void TPastellForm::ReadUserFile()
{
    QFile f(m_userFile);
    if (!f.exists()) {
        // A first palette starts the user's file with the default colours.
        QSaveFile out(m_userFile);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QByteArray::fromStdString(UserColoursLine(DefaultUserColours()) + "\r\n"));
            out.commit();
        }
    }
    // Only the first line is read, with the default colours handed over as the fallback. If the
    // file can't be opened, m_user stays as it is.
    if (f.open(QIODevice::ReadOnly))
        m_user = ParseUserColours(f.readLine(4096).toStdString(), DefaultUserColours());
}

// Has to follow any change to m_dark, m_user or m_selected, as the fields keep copies. The cast
// relies on Fields holding nothing but ColourField objects.
void TPastellForm::Refresh()
{
    for (size_t i = 0; i < Fields.size(); ++i) {
        auto* f = static_cast<ColourField*>(Fields[i]);
        f->colour = ToQColor(FieldColour(static_cast<int>(i), m_dark, m_user));
        f->bordered = static_cast<int>(i) == m_selected;
        f->update();
    }
}

void TPastellForm::FieldClicked(int index, bool rightButton)
{
    const int firstUser = kPaletteColumns * kPaletteRows;
    // A right click on a user field changes its colour first and then selects it. If the choice is
    // cancelled, the field is selected with its old colour; on a fixed field the right button just
    // selects.
    if (rightButton && index >= firstUser && chooseColour) {
        const QColor c = chooseColour(ToQColor(m_user[index - firstUser]));
        if (c.isValid())
            m_user[index - firstUser] = ToRgb(c);
    }
    // The last field with that colour carries the border.
    SelectColour(ToQColor(FieldColour(index, m_dark, m_user)));
}

void TPastellForm::SelectColour(const QColor& c)
{
    m_selected = SelectedField(ToRgb(c), m_dark, m_user);
    Refresh();
}

// A negative m_selected means that no field is selected; callers then get an invalid colour and
// should test for it.
QColor TPastellForm::SelectedColour() const
{
    return m_selected < 0 ? QColor() : ToQColor(FieldColour(m_selected, m_dark, m_user));
}

void TPastellForm::SetDark(bool dark)
{
    m_dark = dark;
    Refresh();  // the selected field stays, with its colour in the new set
}

void TPastellForm::done(int result)
{
    // Own colours chosen here are kept for the next palette.
    if (result == QDialog::Accepted) {
        // QSaveFile replaces the old file only on commit, so a failed write leaves it whole. After
        // Cancel, colours chosen by right click are not written.
        QSaveFile f(m_userFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::fromStdString(UserColoursLine(m_user) + "\r\n"));
            f.commit();
        }
    }
    QDialog::done(result);
}

}  // namespace ruma::drawing
