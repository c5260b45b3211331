// F1 in a dialog with a help button does what the button does, for the
// dialog that has the focus (not the window behind it).
#pragma once

class QAbstractButton;
class QWidget;

namespace ruma::common {

void HelpOnF1(QWidget& dialog, QAbstractButton& helpButton);

}  // namespace ruma::common
