#include "common/helpkey.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>

namespace ruma::common {

namespace {

// Taken as the dialog's own key before any shortcut: an F1 shortcut of
// the window behind counts in its dialogs too and would answer instead.
class HelpKey : public QObject {
public:
    HelpKey(QWidget& dialog, QAbstractButton& button) : QObject(&dialog), m_button(&button) {}

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !m_button || m_button->isHidden() ||
            !m_button->isEnabled())
            return false;
        key->accept();
        if (e->type() == QEvent::KeyPress)
            m_button->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
};

}  // namespace

void HelpOnF1(QWidget& dialog, QAbstractButton& helpButton)
{
    dialog.installEventFilter(new HelpKey(dialog, helpButton));
}

}  // namespace ruma::common
