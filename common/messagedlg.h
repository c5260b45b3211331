// The one modal message dialog through which both programs speak to the user.
#pragma once
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace ruma::common {

enum MsgKind : std::uint8_t { MsgWarning = 0, MsgError = 1, MsgInformation = 2, MsgQuestion = 3, MsgPlain = 4 };
enum MsgButton : std::uint16_t { BtnYes = 1, BtnNo = 2, BtnOk = 4, BtnCancel = 8 };
enum MsgResult : int { ResultOk = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

// Text cut at each CR LF; an empty remainder adds no line.
QStringList SplitMessageLines(const QString& text);

// Where the dialog puts its parts, from the pixel widths of the lines; a pure
// function so the rules can be checked without a window.
struct MsgLayout {
    int width = 0;
    int height = 0;
    struct Place {
        MsgButton button;
        int left;
    };
    std::vector<Place> buttons;  // in the order yes, no, ok, cancel
};
constexpr int kMsgButtonWidth = 75;
constexpr int kMsgPictureColumn = 57;
constexpr int kMsgLineHeight = 18;
constexpr int kMsgMaxWidth = 800;
MsgLayout ComputeMsgLayout(const std::vector<int>& lineWidths, std::uint16_t buttons);

// The widest line that fits the widest dialog.
constexpr int kMsgMaxLineWidth = (kMsgMaxWidth - kMsgPictureColumn - 90) * 10 / 11;

// Lines wider than maxWidth (as measured by width) broken at blanks, a word
// wider than a whole line between its characters, so that no text is cut off.
QStringList WrapMessageLines(const QStringList& lines, int maxWidth, const std::function<int(const QString&)>& width);

// Where a dialog of the given size goes: centred over its owner's window,
// kept inside the screen's free area; centred on that area when the owner
// is not on it (a window moved out of sight, or none).
QPoint CentredPosition(const QRect& owner, const QSize& dialog, const QRect& available);

class TUDMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TUDMsgDlg(QWidget* parent = nullptr);
    void applyKind(std::uint8_t kind);
    void applyText(const QString& text);
    void applyButtons(std::uint16_t buttons);
    // The button that Enter presses; by default OK, else yes.
    void applyDefault(MsgButton b);
    QPushButton* button(MsgButton b) const;
    QStringList lines() const;

protected:
    void reject() override;  // closing by the frame counts as cancel

private:
    void relayout();
    QLabel* m_picture;
    class TTextfolie* m_text;
    QPushButton* m_yes;
    QPushButton* m_no;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::uint16_t m_buttons = BtnOk;
    std::uint16_t m_default = 0;
};

// Shows the dialog modally and returns the result of the button that closed
// it (1 OK, 2 cancel, 6 yes, 7 no). defaultButton (one of buttons) is the one
// that Enter presses, for questions whose yes would be the risky answer.
int ShowMessageDlg(const QString& text, std::uint8_t kind, std::uint16_t buttons, QWidget* parent = nullptr,
                   std::uint16_t defaultButton = 0);

}  // namespace ruma::common
