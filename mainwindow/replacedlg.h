// The search-and-replace dialog: search text (preset with the editor's
// selection), replacement, the match-case and whole-word options. Both
// replace buttons ask for the same thing, every occurrence in the whole
// text; the window does the replacing.
#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ruma::mainwindow {

class TReplaceDlg : public QDialog {
    Q_OBJECT
public:
    explicit TReplaceDlg(const QString& search, QWidget* parent = nullptr);

    QLineEdit *SearchEd, *ReplaceEd;
    QCheckBox *MatchCaseBox, *WholeWordBox;
    QPushButton *ReplaceBtn, *ReplaceAllBtn, *CancelBtn;

signals:
    void replaceRequested(const QString& search, const QString& replacement, bool matchCase, bool wholeWord);
};

}  // namespace ruma::mainwindow
