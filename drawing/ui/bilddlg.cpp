/*
 * Lets the user pick a background picture from a file, the clipboard or a lettering, and say
 * whether it is shown. Each source ends in Preview, while the choice itself is kept in members
 * that the caller reads through the getters after the dialog closes. A file is remembered by its
 * path, a clipboard picture as an image with a flag. The lettering route also goes through the
 * clipboard and closes the dialog by itself.
 */
#include "drawing/ui/bilddlg.h"

#include "common/translations.h"
#include "drawing/ui/textdlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruma::drawing {

using common::Text;

TBildDlg::TBildDlg(const QString& fileName, const QFont& letterFont, const QString& letterText, bool shown,
                   QWidget* parent)
    : QDialog(parent), m_fileName(fileName), m_font(letterFont), m_text(letterText)
{
    setWindowTitle(Text(TextId::PictureCaption));
    // Silent until the owner puts its own message display here.
    showError = [](const QString&) {};
    // An empty result means cancelled. The filter lists what Qt can decode here, so png and jpg
    // would give "(*.png *.jpg)".
    chooseFile = [this](const QString& folder) {
        QStringList patterns;
        for (const QByteArray& f : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(f);
        return QFileDialog::getOpenFileName(this, Text(TextId::PictureOpen).remove(QStringLiteral(" ...")), folder,
                                            Text(TextId::PictureFilter) + QStringLiteral(" (") + patterns.join(' ') +
                                                QLatin1Char(')'));
    };
    runLettering = [](TTextDlg& dlg) { return dlg.exec() == QDialog::Accepted; };

    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(Text(TextId::PictureFileLabel), this);
    PictureNameEd = new QLineEdit(QFileInfo(fileName).fileName(), this);
    PictureNameEd->setReadOnly(true);
    row->addWidget(Label1);
    row->addWidget(PictureNameEd, 1);
    v->addLayout(row);
    Image1 = new QLabel(this);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(320, 220);
    Image1->setFrameStyle(QFrame::Sunken | QFrame::Panel);
    v->addWidget(Image1, 1);
    zeigenCbx = new QCheckBox(Text(TextId::ShowPicture), this);
    zeigenCbx->setChecked(shown);
    v->addWidget(zeigenCbx);
    auto* grid = new QGridLayout;
    OpenBtn = new QPushButton(Text(TextId::PictureOpen), this);
    ClipboardBtn = new QPushButton(Text(TextId::FromClipboard), this);
    SchriftBtn = new QPushButton(Text(TextId::LetteringButton), this);
    SpeedButton3 = new QPushButton(Text(TextId::PictureHide), this);
    SpeedButton2 = new QPushButton(Text(TextId::PictureOk), this);
    AbbrechenBtn = new QPushButton(Text(TextId::DialogCancel), this);
    grid->addWidget(OpenBtn, 0, 0);
    grid->addWidget(ClipboardBtn, 0, 1);
    grid->addWidget(SchriftBtn, 0, 2);
    grid->addWidget(SpeedButton3, 1, 0);
    grid->addWidget(SpeedButton2, 1, 1);
    grid->addWidget(AbbrechenBtn, 1, 2);
    v->addLayout(grid);
    SpeedButton2->setDefault(true);

    // Checked once, at opening. TakeClipboard asks again, because the clipboard can change while
    // the dialog is open.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ClipboardBtn->setEnabled(mime && mime->hasImage());

    // The hook is looked up at the click, so one replaced after construction still takes effect.
    // Browsing starts in the folder of the current file.
    connect(OpenBtn, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile(QFileInfo(m_fileName).path());
        if (!path.isEmpty())
            OpenFile(path);
    });
    connect(ClipboardBtn, &QPushButton::clicked, this, &TBildDlg::TakeClipboard);
    connect(SchriftBtn, &QPushButton::clicked, this, &TBildDlg::Lettering);
    // Hiding clears the check box and leaves the dialog open; OK is still needed to take it over.
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { zeigenCbx->setChecked(false); });
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because Preview draws into Image1, which must exist by then.
    if (QFileInfo(fileName).isFile())
        Preview(QImageReader(fileName).read());
}

bool TBildDlg::Shown() const { return zeigenCbx->isChecked(); }

void TBildDlg::Preview(const QImage& img)
{
    m_preview = img;
    if (img.isNull()) {
        Image1->clear();
        return;
    }
    // The smaller of label and 640 x 480 is the limit, and the aspect ratio is kept: 1000 x 500 in
    // a 320 x 220 label becomes 320 x 160. Smaller pictures are enlarged the same way.
    Image1->setPixmap(QPixmap::fromImage(
        img.scaled(Image1->size().boundedTo(QSize(640, 480)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Nothing is changed until the picture has been decoded. A path that is no file is ignored without
// a message, an undecodable one is reported.
void TBildDlg::OpenFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the file, such as that of a camera photo turned on its
    // side.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) {
        // The file stays unchosen; the picture shown before is kept.
        showError(Text(TextId::PictureUnreadable).arg(path));
        return;
    }
    Preview(img);
    m_fileName = path;
    PictureNameEd->setText(QFileInfo(path).fileName());
    zeigenCbx->setChecked(true);
    // File and clipboard exclude each other, so an earlier clipboard picture is dropped here.
    m_fromClipboard = false;
    m_clipboard = QImage();
}

void TBildDlg::TakeClipboard()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasImage())
        return;
    m_clipboard = QGuiApplication::clipboard()->image();
    if (m_clipboard.isNull())
        return;
    Preview(m_clipboard);
    // A display name; m_fileName keeps the path of the last file.
    PictureNameEd->setText(QStringLiteral("fromclipboard.bmp"));
    m_fromClipboard = true;
    zeigenCbx->setChecked(true);
}

void TBildDlg::Lettering()
{
    hide();
    // Parented to this dialog's own parent, since this dialog is hidden by now.
    TTextDlg dlg(m_font, m_text, parentWidget());
    const bool taken = runLettering(dlg);
    if (!taken) {
        // Cancelling the lettering cancels the picture dialog too; it does not come back.
        reject();
        return;
    }
    m_font = dlg.LetterFont();
    m_text = dlg.LetterText();
    // The lettering arrives as a clipboard picture, so it must be on the clipboard by the time
    // runLettering returns.
    TakeClipboard();
    accept();
}

}  // namespace ruma::drawing
