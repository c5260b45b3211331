// The picture dialog: a background picture from a file, the clipboard or a
// lettering, and whether it is shown.
#pragma once
#include <QDialog>
#include <QFont>
#include <QImage>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ruma::drawing {

class TTextDlg;

class TBildDlg : public QDialog {
    Q_OBJECT
public:
    TBildDlg(const QString& fileName, const QFont& letterFont, const QString& letterText, bool shown,
             QWidget* parent = nullptr);

    QString FileName() const { return m_fileName; }
    bool FromClipboard() const { return m_fromClipboard; }
    QImage ClipboardImage() const { return m_clipboard; }
    QFont LetterFont() const { return m_font; }
    QString LetterText() const { return m_text; }
    bool Shown() const;

    void OpenFile(const QString& path);
    void TakeClipboard();
    void Lettering();

    // Replaceable by tests: the file dialog (empty: cancelled) and the
    // lettering dialog's run (true: taken).
    std::function<QString(const QString& folder)> chooseFile;
    std::function<bool(TTextDlg& dlg)> runLettering;
    std::function<void(const QString& text)> showError;

    QLabel *Label1, *Image1;
    QLineEdit* PictureNameEd;
    QCheckBox* zeigenCbx;
    QPushButton *SchriftBtn, *ClipboardBtn, *OpenBtn, *SpeedButton3, *SpeedButton2, *AbbrechenBtn;

private:
    void Preview(const QImage& img);

    QString m_fileName;
    QFont m_font;
    QString m_text;
    bool m_fromClipboard = false;
    QImage m_clipboard;
    QImage m_preview;
};

}  // namespace ruma::drawing
