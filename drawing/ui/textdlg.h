// The lettering dialog: writes a text in a font, size and colour, with or
// without blanks around it and a bar that joins the letters, and takes
// the result as a picture onto the clipboard.
#pragma once
#include "drawing/letterbar.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ruma::drawing {

class TTextDlg : public QDialog {
    Q_OBJECT
public:
    TTextDlg(const QFont& font, const QString& text, QWidget* parent = nullptr);

    QFont LetterFont() const { return m_font; }
    QString LetterText() const { return m_text; }
    QColor LetterColour() const { return m_colour; }
    void SetLetterColour(const QColor& c);
    LetterBar& Bar() { return m_bar; }
    bool WithBlanks() const;

    // The picture as UebernehmenBtn puts it on the clipboard.
    QImage Picture();
    // Where the picture has its text and bar, in its own pixels: what a
    // contour must follow to land on the picture.
    struct Layout {
        QFont font;
        QString written;  // the text with its blanks, as written
        QPointF origin;   // the start of the baseline
        QRectF bar;       // empty: none
        QSize size;       // the picture's
    };
    Layout PictureLayout() const;
    // Mouse on the paint box, in its pixels.
    void BoxPress(QPoint at);
    void BoxMove(QPoint at, bool leftButton);
    void BoxRelease(QPoint at);
    // The in-place editor's text becomes the lettering.
    void ApplyText();

    // The palette (dark shades); replaceable by tests. Invalid: cancelled.
    std::function<QColor(const QColor& start)> chooseColour;
    std::function<void(const QString& text)> showError;

    QComboBox *FontNameCombo, *FontSizeCombo;
    QToolButton *fettbtn, *FarbBtn, *unterstrichbtn;
    QWidget* Shape1;
    QCheckBox* mitSpaceChk;
    QPushButton *AbbrechenBtn, *UebernehmenBtn;
    QWidget* PaintBox1;
    QLineEdit* InPlaceEd;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class LetterBox;
    void Paint(QPainter& p);
    void FontChanged();
    void PlaceBar();
    void ReadBarOffsets();
    int BlankWidth() const;
    int TextRight() const;  // the text with its leading blank
    int WrittenWidth() const;
    int LineHeight() const;  // g
    QString Written() const;
    void Take();
    QRect PictureBox() const;

    QFont m_font;
    QString m_text;
    QColor m_colour{0xB0, 0xB0, 0xFF};
    LetterBar m_bar;
};

}  // namespace ruma::drawing
