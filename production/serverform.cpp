/*
 * Keeps the last stored job in three labels and offers a plain viewer for a text file. Jobs come
 * in as jobHandled() of the JobService; ShowJob() updates the labels and sends the same signal on,
 * so whoever watches the form finds the labels already up to date. The viewer is separate from
 * that path: SpeedButton1Click() asks chooseFile for a path and puts the file, or the reason it
 * could not be read, into Memo1.
 */
#include "serverform.h"

#include "common/filedialogs.h"
#include "common/fileio.h"
#include "common/stringhelpers.h"
#include "common/textcodec.h"
#include "common/translations.h"

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ruma::production {

namespace {

// "Text (*.a;*.b)|*.a;*.b|..." as the file dialogs of the translation table
// write their filters, in Qt's form.
QString QtFilter(const QString& pairs)
{
    // Parts alternate between label and patterns, and a label left without patterns at the end is
    // dropped. "All (*.*)|*.*" becomes "All (*)": the label is cut at its "(" and the patterns are
    // put back in Qt's form, separated by spaces. With no "(" indexOf() gives -1, and left(-1)
    // keeps the whole label.
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        QString label = parts[i];
        label = label.left(label.indexOf(QLatin1Char('('))).trimmed();
        filters << label + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

// The service is held by reference and must outlive the form.
TServerForm::TServerForm(JobService& service, QWidget* parent) : QWidget(parent, Qt::Window), m_service(service)
{
    setObjectName("ServerForm");
    setFixedSize(420, 300);
    BenutzerLbl = new QLabel(this);
    GruppenLbl = new QLabel(this);
    DateiLbl = new QLabel(this);
    BenutzerLbl->setGeometry(8, 8, 404, 18);
    GruppenLbl->setGeometry(8, 28, 404, 18);
    DateiLbl->setGeometry(8, 48, 404, 18);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 72, 404, 184);
    Memo1->setReadOnly(true);
    Memo1->setPlainText(common::Text(TextId::JobServerReady));
    SpeedButton1 = new QPushButton(common::Text(TextId::ShowFileButton), this);
    SpeedButton1->setGeometry(8, 264, 160, 28);
    BenutzerLbl->setObjectName("BenutzerLbl");
    GruppenLbl->setObjectName("GruppenLbl");
    DateiLbl->setObjectName("DateiLbl");
    Memo1->setObjectName("Memo1");
    SpeedButton1->setObjectName("SpeedButton1");
    chooseFile = [this] {
        return common::ChooseOpenFile(this, QString(), QString(), QtFilter(common::Text(TextId::JobViewerFilter)),
                                      QStringLiteral("ksr"));
    };
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(&m_service, &JobService::jobHandled, this, &TServerForm::ShowJob);
}

TServerForm::~TServerForm() = default;

void TServerForm::ShowJob(bool stored, const QString& user, const QString& group, const QString& file)
{
    // A refused job leaves the labels on the last stored one, but is still passed on.
    if (stored) {
        BenutzerLbl->setText(user);
        GruppenLbl->setText(group);
        DateiLbl->setText(file);
    }
    emit jobHandled(stored, user, group, file);
}

void TServerForm::SpeedButton1Click()
{
    // Cancelling the dialog gives an empty path and leaves the viewer as it was.
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty())
        return;
    const common::FileBytes f = common::ReadWholeFile(path.toStdString(), 16u << 20);
    Memo1->setPlainText(f.ok() ? QString::fromStdString(common::Cp1252ToUtf8(f.bytes))
                               : QString::fromStdString(path.toStdString() + ": " + f.reason));
}

std::unique_ptr<TServerForm> MakeServerForm(JobService& service)
{
    // Never shown: it keeps the last job for whoever asks, and a window
    // parked off the screen would still stand in the way of the others.
    auto form = std::make_unique<TServerForm>(service);
    form->hide();
    return form;
}

}  // namespace ruma::production
