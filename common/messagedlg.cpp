#include "messagedlg.h"

#include "common/translations.h"

#include "textfolie.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace ruma::common {

// Only one empty remainder is dropped: "A\r\n\r\n" gives "A" and an empty line, and empty text
// gives no lines. A lone LF does not cut.
QStringList SplitMessageLines(const QString& text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Fills each line with as many words as fit. With one unit per character and maxWidth 5, "ab
// cdefghi j" becomes "ab", "cdefg" and "hi j": the tail of a cut word stays in current, so the
// next word can join it.
QStringList WrapMessageLines(const QStringList& lines, int maxWidth, const std::function<int(const QString&)>& width)
{
    QStringList out;
    for (const QString& line : lines) {
        // A line that fits is passed on untouched; a wrapped one loses its leading blanks, because
        // an empty word leaves current empty.
        if (width(line) <= maxWidth) {
            out << line;
            continue;
        }
        QString current;
        auto flush = [&] {
            out << current;
            current.clear();
        };
        for (const QString& word : line.split(QLatin1Char(' '))) {
            const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (width(joined) <= maxWidth) {
                current = joined;
                continue;
            }
            if (!current.isEmpty())
                flush();
            // A word wider than a line goes on in pieces.
            for (QChar c : word) {
                // The test for an empty current puts at least one character on each line, so even
                // a maxWidth narrower than a character produces no empty pieces.
                if (!current.isEmpty() && width(current + c) > maxWidth)
                    flush();
                current += c;
            }
        }
        if (!current.isEmpty())
            flush();
    }
    return out;
}

QPoint CentredPosition(const QRect& owner, const QSize& dialog, const QRect& available)
{
    const QRect around = owner.isValid() && owner.intersects(available) ? owner : available;
    QPoint p(around.x() + (around.width() - dialog.width()) / 2, around.y() + (around.height() - dialog.height()) / 2);
    // right() of a QRect is the last pixel inside, hence the + 1. The max keeps the upper bound
    // from falling below the lower one, as clamp requires; a dialog wider than the area then
    // starts at its left edge. On an area from 0 to 1919 a dialog 400 wide starts at 1520 at the
    // latest.
    p.setX(std::clamp(p.x(), available.left(), std::max(available.left(), available.right() + 1 - dialog.width())));
    p.setY(std::clamp(p.y(), available.top(), std::max(available.top(), available.bottom() + 1 - dialog.height())));
    return p;
}

MsgLayout ComputeMsgLayout(const std::vector<int>& lineWidths, std::uint16_t buttons)
{
    MsgLayout l;
    int widest = 0;
    for (int w : lineWidths)
        widest = std::max(widest, w);
    // kMsgMaxLineWidth is this formula solved for the line: 593 pixels give 652 + 57 + 90 = 799,
    // just within kMsgMaxWidth. Change both together, or wrapped lines no longer match the widest
    // dialog.
    l.width = static_cast<int>(std::lround(1.1 * widest)) + kMsgPictureColumn + 90;
    l.height = static_cast<int>(lineWidths.size()) * (kMsgLineHeight + 3) + 78;
    int count = 0;
    for (int b : {BtnYes, BtnNo, BtnOk, BtnCancel})
        count += (buttons & b) ? 1 : 0;
    // Short texts still need room for the button row: two buttons take 154 pixels with their gap,
    // three take 233.
    if (count == 2)
        l.width = std::max(l.width, 240);
    else if (count >= 3)
        l.width = std::max(l.width, 360);
    l.width = std::min(l.width, kMsgMaxWidth);

    const int m = l.width / 2;
    const int bw = kMsgButtonWidth;
    auto put = [&](MsgButton b, int left) { l.buttons.push_back({b, left}); };
    // Buttons stand 4 pixels apart around the middle. At width 240 the middle is 120, so yes
    // starts at 43 and ends at 118, and no starts at 122.
    if (buttons == (BtnYes | BtnNo)) {
        put(BtnYes, m - 2 - bw);
        put(BtnNo, m + 2);
    } else if (buttons == (BtnYes | BtnNo | BtnCancel)) {
        int no = m - bw / 2;
        put(BtnYes, no - 4 - bw);
        put(BtnNo, no);
        put(BtnCancel, no + bw + 4);
    } else if (buttons == BtnOk) {
        put(BtnOk, m - bw / 2);
    } else if (buttons == (BtnOk | BtnCancel)) {
        put(BtnOk, m - 2 - bw);
        put(BtnCancel, m + 2);
    } else {
        // Other combinations are not used by the programs; centre them in a row.
        int total = count * bw + (count - 1) * 4;
        int left = m - total / 2;
        for (MsgButton b : {BtnYes, BtnNo, BtnOk, BtnCancel})
            if (buttons & b) {
                put(b, left);
                left += bw + 4;
            }
    }
    return l;
}

TUDMsgDlg::TUDMsgDlg(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_picture = new QLabel(this);
    m_text = new TTextfolie(this);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    m_text->setFont(f);
    m_text->setLineHeight(kMsgLineHeight);
    auto make = [this](const QString& caption, int result) {
        auto* b = new QPushButton(caption, this);
        b->setFixedWidth(kMsgButtonWidth);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    // The captions are the dialog's own, German or, for English windows, English.
    const bool english = TranslationsLanguage() == QLatin1String("en");
    m_yes = make(english ? QStringLiteral("&Yes") : QStringLiteral("&Ja"), ResultYes);
    m_no = make(english ? QStringLiteral("&No") : QStringLiteral("&Nein"), ResultNo);
    m_ok = make(QStringLiteral("&OK"), ResultOk);
    m_cancel = make(english ? QStringLiteral("&Cancel") : QStringLiteral("&Abbruch"), ResultCancel);
    applyKind(MsgPlain);
}

void TUDMsgDlg::applyKind(std::uint8_t kind)
{
    static const char* german[] = {"Warnung", "Fehler", "Information", "Bestätigung", "Meldung"};
    static const char* english[] = {"Warning", "Error", "Information", "Confirmation", "Message"};
    const char* const* captions = TranslationsLanguage() == QLatin1String("en") ? english : german;
    const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                            QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    if (kind > MsgPlain)
        kind = MsgPlain;
    setWindowTitle(QString::fromUtf8(captions[kind]));
    m_picture->setFixedSize(53, 41);
    if (kind < MsgPlain) {
        m_picture->setPixmap(style()->standardIcon(icons[kind]).pixmap(41, 41));
        m_picture->show();
    } else {
        m_picture->clear();
        m_picture->hide();
    }
}

// Wrapping and the later measuring in relayout use the same font, so a line that fits here also
// fits the computed width.
void TUDMsgDlg::applyText(const QString& text)
{
    const QFontMetrics fm(m_text->font());
    m_text->setLines(WrapMessageLines(SplitMessageLines(text), kMsgMaxLineWidth,
                                      [&fm](const QString& line) { return fm.horizontalAdvance(line); }));
    relayout();
}

void TUDMsgDlg::applyButtons(std::uint16_t buttons)
{
    m_buttons = buttons;
    relayout();
}

void TUDMsgDlg::applyDefault(MsgButton b)
{
    m_default = b;
    relayout();
}

// Expects a single button bit; a combined mask gives nullptr.
QPushButton* TUDMsgDlg::button(MsgButton b) const
{
    switch (b) {
    case BtnYes: return m_yes;
    case BtnNo: return m_no;
    case BtnOk: return m_ok;
    case BtnCancel: return m_cancel;
    }
    return nullptr;
}

QStringList TUDMsgDlg::lines() const { return m_text->lines(); }

void TUDMsgDlg::reject() { done(ResultCancel); }

void TUDMsgDlg::relayout()
{
    QFontMetrics fm(m_text->font());
    std::vector<int> widths;
    for (const QString& line : m_text->lines())
        widths.push_back(fm.horizontalAdvance(line));
    MsgLayout l = ComputeMsgLayout(widths, m_buttons);
    setFixedSize(l.width, l.height);
    m_picture->move(2, 8);
    // The text keeps its left edge when there is no picture, so the kind does not change the
    // layout. It ends 4 pixels above the 30 pixel button strip.
    m_text->setGeometry(kMsgPictureColumn, 4, l.width - kMsgPictureColumn - 4, l.height - 30 - 8);
    // Buttons of an earlier mask would otherwise stay visible.
    for (QPushButton* b : {m_yes, m_no, m_ok, m_cancel})
        b->hide();
    const int stripTop = l.height - 30;
    for (const auto& place : l.buttons) {
        QPushButton* b = button(place.button);
        b->move(place.left, stripTop + 2);
        b->show();
    }
    for (QPushButton* b : {m_yes, m_no, m_ok, m_cancel})
        b->setDefault(false);
    // The default button also takes the focus: a focused button is the one
    // Enter presses.
    QPushButton* def = (m_buttons & m_default) ? button(MsgButton(m_default))
                       : (m_buttons & BtnOk)   ? m_ok
                       : (m_buttons & BtnYes)  ? m_yes
                                               : nullptr;
    // A wanted default that is not among the shown buttons is passed over for OK, then yes. With
    // no and cancel alone nothing is preselected here.
    if (def) {
        def->setDefault(true);
        def->setFocus();
    }
}

int ShowMessageDlg(const QString& text, std::uint8_t kind, std::uint16_t buttons, QWidget* parent,
                   std::uint16_t defaultButton)
{
    // Without any active window the parent stays null, and the dialog is centred on the primary
    // screen.
    if (!parent)
        parent = QApplication::activeWindow();
    TUDMsgDlg dlg(parent);
    dlg.applyKind(kind);
    dlg.applyText(text);
    dlg.applyButtons(buttons);
    if (defaultButton)
        dlg.applyDefault(MsgButton(defaultButton));
    // Placed by us rather than the window manager, which may put a dialog
    // of an off-screen owner (the tester window) at the screen's corner.
    QWidget* owner = parent ? parent->window() : nullptr;
    QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // A hidden owner is passed as a null rectangle, which CentredPosition takes as no owner. The
    // size is final by now, since the apply calls above have run relayout.
    if (screen)
        dlg.move(CentredPosition(owner && owner->isVisible() ? owner->frameGeometry() : QRect(), dlg.size(),
                                 screen->availableGeometry()));
    int result = dlg.exec();
    // Rejected is 0, which is none of the MsgResult values, so callers need not handle it.
    return result == QDialog::Rejected ? int(ResultCancel) : result;
}

}  // namespace ruma::common
