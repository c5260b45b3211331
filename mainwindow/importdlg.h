// The import dialog: the drawing's program as a picture with its size, what
// was skipped and the warnings, the import's options, and the choice to
// replace the editor's program, append to it or leave it. The rules are
// ImportPreview's; the dialog feeds it the fields and shows what it says.
#pragma once
#include <QDialog>
#include <QPainterPath>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ruma::mainwindow {

class ImportPreview;

// The help page of the dialog.
inline constexpr int kImportHelpContext = 930;

// The wire path of the preview: contours blue, leads and channels grey and
// dashed, the machine's working area as a frame, the origin marked.
class TImportPathView : public QWidget {
    Q_OBJECT
public:
    TImportPathView(const ImportPreview& preview, double areaWidth, double areaHeight, QWidget* parent = nullptr);
    // The preview was imported again.
    void Invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ImportPreview& m_preview;
    double m_areaWidth, m_areaHeight;
    // The path in pixels of the size it was made for: a large drawing is not
    // sampled again at every paint.
    QSize m_pathSize;
    QPainterPath m_contours, m_links;
    QPointF m_origin;
    QRectF m_area;
};

class TImportDlg : public QDialog {
    Q_OBJECT
public:
    enum Choice { Cancelled, Replace, Append };
    // The preview is imported once before the dialog shows (busy cursor).
    TImportDlg(ImportPreview& preview, double areaWidth, double areaHeight, QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }

    QLineEdit* ToleranzEd;
    QLineEdit* LueckeEd;
    QLineEdit* MassstabEd;
    QLineEdit* EbenenEd;
    QCheckBox* LageChk;
    TImportPathView* VorschauBox;
    QLabel* DateiLbl;
    QLabel* GroesseLbl;
    QLabel* UebersichtLbl;
    QLabel* UebersprungenLbl;
    QLabel* HinweiseLbl;
    QLabel* FehlerLbl;  // the import's sentence, or why a field is refused
    QPushButton* ErsetzenBtn;
    QPushButton* AnhaengenBtn;
    QPushButton* AbbrechenBtn;
    QPushButton* HilfeBtn;

signals:
    void helpRequested(int context);

private:
    // Hands every field to the preview and imports again when an option
    // changed; false when a field is refused.
    bool ApplyFields();
    void ShowResult(const QString& fieldError);
    void Take(Choice choice);

    ImportPreview& m_preview;
    Choice m_choice = Cancelled;
};

}  // namespace ruma::mainwindow
