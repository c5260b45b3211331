// RumaConfig's numeric edit field: only the characters of its set can be
// typed (Shift + digit on a German keyboard gives the digit), Backspace
// removes the last character, other editing keys do nothing.
#pragma once
#include <QLineEdit>
#include <string>

namespace ruma::config {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    TNumEdit(std::u32string allowed, int maxLength, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::u32string m_allowed;
};

}  // namespace ruma::config
