/*
 * Asks for a user name and a group and closes with LoginOk only when both entries pass the checks.
 * The OK button, Enter in the group field, Cancel, Escape and the close box all lead to done(),
 * which alone decides whether the dialog may close. The rules and the error display are set in the
 * constructor and can be replaced before the user confirms. The caller reads user() and group()
 * after LoginOk, when both are known to be convertible.
 */
#include "benutzerdlg.h"

#include "common/messagedlg.h"
#include "common/textcodec.h"
#include "common/translations.h"
#include "machine/settings.h"
#include "production/usergroups.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <optional>

namespace ruma::production {

namespace {

// Yields no value when the trimmed text cannot be written in Windows-1252; done() turns that into
// an error message.
std::optional<std::string> ToCp1252(const QString& text) { return common::Utf8ToCp1252(text.trimmed().toStdString()); }

}  // namespace

TBenutzerDlg::TBenutzerDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(common::Text(TextId::LoginCaption));
    setFixedSize(290, 167);
    Label1 = new QLabel(common::Text(TextId::UserLabel), this);
    Label1->setGeometry(16, 16, 100, 16);
    BenutzerEd = new QLineEdit(this);
    BenutzerEd->setGeometry(16, 34, 258, 24);
    Label2 = new QLabel(common::Text(TextId::GroupLabel), this);
    Label2->setGeometry(16, 66, 100, 16);
    GruppenEd = new QLineEdit(this);
    GruppenEd->setGeometry(16, 84, 258, 24);
    SpeedButton2 = new QPushButton(common::Text(TextId::DialogOk), this);
    SpeedButton2->setGeometry(16, 124, 120, 28);
    CancelBtn = new QPushButton(common::Text(TextId::DialogCancel), this);
    CancelBtn->setGeometry(154, 124, 120, 28);
    Label1->setBuddy(BenutzerEd);
    Label2->setBuddy(GruppenEd);
    Label1->setObjectName("Label1");
    BenutzerEd->setObjectName("BenutzerEd");
    Label2->setObjectName("Label2");
    GruppenEd->setObjectName("GruppenEd");
    SpeedButton2->setObjectName("SpeedButton2");
    CancelBtn->setObjectName("CancelBtn");
    // Enter belongs to the fields, not to a default button of the dialog.
    SpeedButton2->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    // Enter in the user field only moves on; Enter in the group field confirms like the OK button.
    connect(BenutzerEd, &QLineEdit::returnPressed, this, [this] { GruppenEd->setFocus(); });
    connect(GruppenEd, &QLineEdit::returnPressed, this, [this] { done(LoginOk); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { done(LoginOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(LoginAbort); });
    // The rules are copied here, so a later change of the settings does not reach an existing
    // dialog; setGroupRules() does.
    m_protection = machine::Settings().GroupProtection;
    m_groups = PermittedGroups();
    m_showError = [this](const QString& text) { common::ShowMessageDlg(text, common::MsgError, common::BtnOk, this); };
}

void TBenutzerDlg::setLogin(const QString& user, const QString& group, bool locked)
{
    BenutzerEd->setText(user);
    GruppenEd->setText(group);
    BenutzerEd->setEnabled(!locked);
    GruppenEd->setEnabled(!locked);
}

void TBenutzerDlg::presetProduction(const QString& group)
{
    setLogin(QString::fromLatin1(kProductionUser), group, true);
}

void TBenutzerDlg::setGroupRules(bool protection, std::vector<std::string> groups)
{
    m_protection = protection;
    m_groups = std::move(groups);
}

// An entry that cannot be converted gives an empty string here, so the result is meaningful only
// after LoginOk.
std::string TBenutzerDlg::user() const { return ToCp1252(BenutzerEd->text()).value_or(std::string()); }

std::string TBenutzerDlg::group() const { return ToCp1252(GruppenEd->text()).value_or(std::string()); }

void TBenutzerDlg::done(int result)
{
    // Only LoginAbort skips the checks; any other result is checked and, if accepted, closes as
    // LoginOk.
    if (result == LoginAbort) {
        QDialog::done(LoginAbort);
        return;
    }
    const auto user = ToCp1252(BenutzerEd->text());
    const auto group = ToCp1252(GruppenEd->text());
    if (BenutzerEd->text().trimmed().isEmpty() || GruppenEd->text().trimmed().isEmpty())
        return;  // stays open without a message
    // Names go into program headers and folder names in Windows-1252.
    if (!user) {
        m_showError(common::Text(TextId::UserNameNotStorable));
        return;
    }
    if (!IsValidUserName(*user)) {
        m_showError(common::Text(TextId::UserNameWithSemicolon));
        return;
    }
    // A group that cannot be converted gets the same message as one that is not permitted. The
    // test of group comes first because CheckLogin dereferences it.
    if (!group || CheckLogin(*user, *group, m_protection, m_groups) != LoginVerdict::Accept) {
        QString text = common::Text(TextId::GroupInvalid);
        m_showError(text.replace(QStringLiteral("%s"), GruppenEd->text()));
        return;
    }
    QDialog::done(LoginOk);
}

// QDialog's own reject() would pass 0 to done(), which is not LoginAbort: Escape would then run
// the checks and could log in with the entries present.
void TBenutzerDlg::reject() { done(LoginAbort); }

void TBenutzerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        // Centred across the screen, m_top below its upper edge: on a screen 1920 wide starting at
        // 0, the 290 wide dialog stands at x 815. The screen's own origin is added for desktops
        // with several screens.
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + m_top);
    }
    if (BenutzerEd->isEnabled())
        BenutzerEd->setFocus();
}

}  // namespace ruma::production
