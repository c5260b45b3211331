/*
 * A line edit that builds its text key by key: a printable character goes through
 * FilterNumericChar, and what that returns is inserted, while dialog keys are passed on to the
 * parent.
 */
#include "numedit.h"

#include "config/numericinput.h"

#include <QKeyEvent>

namespace ruma::config {

TNumEdit::TNumEdit(std::u32string allowed, int maxLength, QWidget* parent)
    : QLineEdit(parent), m_allowed(std::move(allowed))
{
    setMaxLength(maxLength);
    // Pasting would pass the character rules by.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();  // for the dialog: focus change, closing
        return;
    case Qt::Key_Backspace:
        setText(text().left(text().size() - 1));
        setCursorPosition(text().size());
        return;
    default: break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint()) {
        if (auto c = FilterNumericChar(typed[0].unicode(), m_allowed)) {
            // The selection goes first so that a full field has room: with 3 of 3 characters and
            // one selected, the new character replaces it. A refused character never gets here and
            // leaves the selection alone.
            if (hasSelectedText())
                del();
            if (text().size() < maxLength())
                insert(QString(QChar(static_cast<char16_t>(*c))));
        }
    }
    event->accept();  // every other key is swallowed
}

}  // namespace ruma::config
