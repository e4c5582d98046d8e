/*
 * Collects a password and its confirmation, and accepts itself once both pass
 * FinalizePasswordCheck. The confirm button leads to confirmFinalizePassword, which reads both
 * fields and either reports a refusal on m_snackHost or stores the trimmed password in m_accepted
 * before closing. The reveal flags live in the shared WebConstatScreenState, so they outlast the
 * dialog, while the typed texts stay in the fields. The localisation and the snack host are kept
 * by reference and must outlive the dialog.
 */
#include "web_capture/capture/finalize_password_dialog.h"

#include "localisation/localisation.h"
#include "navigation/snack_bar.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/capture/finalize_password_check.h"
#include "web_capture/capture/web_constat_screen_state.h"
#include "widgets/app_button.h"
#include "widgets/icon_badge.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

const framework::SnackBar::Options kErrorSnack{std::chrono::milliseconds(4000), Palette::draftRed,
                                               Palette::white};

QFrame* infoBox(const QString& text) {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("webConstatPasswordInfo"));
    // The object name in the selector limits the background and rounding to the box, so the badge
    // and the text inside it do not pick them up.
    box->setStyleSheet(QStringLiteral("#webConstatPasswordInfo { background: %1; border-radius: 10px; }")
                           .arg(Palette::goldTint.name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new framework::IconBadge(QStringLiteral("i"), 22, Palette::gold, Palette::white), 0,
                   Qt::AlignTop);
    row->addWidget(framework::textLabel(QStringLiteral("webConstatPasswordInfoText"), text,
                                        framework::TextStyles::caption(), Palette::ink),
                   1);
    return box;
}

// A hidden field whose eye button writes its state into flag.
framework::TextField* passwordField(const QString& objectName, const QString& hint,
                                    WebConstatScreenState& screen, bool WebConstatScreenState::*flag) {
    auto* field = new framework::TextField(objectName, hint, true);
    // The field opens as the flag stands at this moment. The flag means shown and the setter means
    // masked, hence the negation.
    field->setMasked(!(screen.*flag));
    // The pointer to member lets one function serve both fields, each with its own flag. The
    // screen is the connection's context object, so the lambda, which holds it by reference, is
    // disconnected when the screen is destroyed.
    QObject::connect(field->revealButton(), &QToolButton::toggled, &screen, [&screen, flag](bool shown) {
        screen.*flag = shown;
        // The flag is a plain bool, so writing it tells nobody; the signal has to be emitted by
        // hand.
        emit screen.changed();
    });
    return field;
}

} // namespace

FinalizePasswordDialog::FinalizePasswordDialog(const framework::Localisation& localisation,
                                               WebConstatScreenState& screen, QWidget& snackHost,
                                               QWidget* parent)
    : QDialog(parent)
    , m_localisation(localisation)
    , m_snackHost(snackHost)
    , m_password(passwordField(QStringLiteral("webConstatPasswordField"),
                               localisation.tr("web_constat.finalize.password_hint"), screen,
                               &WebConstatScreenState::showPassword))
    , m_confirmation(passwordField(QStringLiteral("webConstatConfirmPasswordField"),
                                   localisation.tr("web_constat.finalize.password_hint"), screen,
                                   &WebConstatScreenState::showConfirmPassword)) {
    setObjectName(QStringLiteral("webConstatPasswordDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#webConstatPasswordDialog { background: %1; }")
                      .arg(framework::AppTheme::surface.name()));
    setWindowTitle(localisation.tr("web_constat.finalize.password_dialog_title"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(10);
    const QColor tint = Palette::tint(Palette::gold);
    titleRow->addWidget(new framework::IconBadge(QStringLiteral("\u26BF"), 32, tint, Palette::gold));
    titleRow->addWidget(framework::textLabel(QStringLiteral("webConstatPasswordDialogTitle"),
                                             localisation.tr("web_constat.finalize.password_dialog_title"),
                                             framework::TextStyles::title(), Palette::ink),
                        1);
    layout->addLayout(titleRow);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("webConstatPasswordContent"));
    // The width is fixed on this block, not on the dialog, which comes to 420 + 24 + 24 = 468
    // unless the title or the buttons need more.
    content->setFixedWidth(kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(infoBox(localisation.tr("web_constat.finalize.password_info")));
    column->addSpacing(8);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatPasswordLabel"),
                                           localisation.tr("web_constat.finalize.password_label"),
                                           framework::TextStyles::label(), Palette::ink));
    column->addWidget(m_password);
    column->addSpacing(8);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatConfirmPasswordLabel"),
                                           localisation.tr("web_constat.finalize.confirm_password_label"),
                                           framework::TextStyles::label(), Palette::ink));
    column->addWidget(m_confirmation);
    layout->addWidget(content);

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* cancel = new framework::AppButton(QStringLiteral("webConstatPasswordDialogCancel"),
                                            localisation.tr("web_constat.finalize.password_cancel"),
                                            framework::AppButton::Kind::text);
    // A QPushButton inside a QDialog is auto-default unless told otherwise, so Enter with the
    // focus on it would cancel. With this off, Enter goes to the default button, confirm.
    cancel->setAutoDefault(false);
    // Rejecting leaves m_accepted as it was, so password() returns an empty string after a cancel.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    auto* confirm = new framework::AppButton(QStringLiteral("webConstatPasswordDialogConfirm"),
                                             localisation.tr("web_constat.finalize.password_confirm"));
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &FinalizePasswordDialog::confirmFinalizePassword);
    actions->addWidget(confirm);
    layout->addLayout(actions);
    // Comes last because only now do the layouts make the field a child of this dialog, which
    // remembers the focus until it is shown.
    m_password->edit()->setFocus();
}

void FinalizePasswordDialog::confirmFinalizePassword() {
    const auto outcome = FinalizePasswordCheck::check(m_password->text(), m_confirmation->text());
    if (const auto* refused = std::get_if<FinalizePasswordCheck::Refused>(&outcome)) {
        // The check returns a key, not a text, so it is translated here. Both fields keep what was
        // typed for another try.
        framework::SnackBar::showOn(m_snackHost, m_localisation.tr(refused->messageKey), kErrorSnack);
        return;
    }
    // Stored before accept(), because that call emits accepted and a connected slot may read
    // password() at once. The std::get cannot throw, as the Refused case has already returned.
    m_accepted = std::get<FinalizePasswordCheck::Accepted>(outcome).password;
    accept();
}

} // namespace quorvantis::web_capture

#include "moc_finalize_password_dialog.cpp"
