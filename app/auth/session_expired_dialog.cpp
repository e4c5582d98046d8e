/*
 * Builds a modal-style notice with an icon, a title, a body text and a single button, and leaves
 * accept() as the one result the user can produce. The constructor wires the button to accept(),
 * while the overridden reject() swallows the other ways of closing.
 */
#include "session_expired_dialog.h"

#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/icon_badge.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::auth {

SessionExpiredDialog::SessionExpiredDialog(const framework::Localisation& localisation, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("sessionExpiredDialog"));
    setWindowTitle(localisation.tr("ui.mfa_enrollment_screen.session_expiree"));
    auto* titleRow = new QHBoxLayout();
    QColor tint = framework::Palette::gold;
    // 38 of 255 is about 15 % opacity, a pale gold behind the full-strength gold glyph.
    tint.setAlpha(38);
    auto* icon = new framework::IconBadge(QStringLiteral("⏱"), 32, tint, framework::Palette::gold);
    icon->setObjectName(QStringLiteral("sessionExpiredDialogIcon"));
    auto* title = new framework::PlainLabel(localisation.tr("ui.mfa_enrollment_screen.session_expiree"));
    title->setObjectName(QStringLiteral("sessionExpiredDialogTitle"));
    title->setProperty("role", QStringLiteral("title"));
    titleRow->addWidget(icon);
    // The stretch gives the title all the width the icon leaves.
    titleRow->addWidget(title, 1);
    auto* body = new framework::PlainLabel(
        localisation.tr("ui.mfa_enrollment_screen.votre_session_d_authentification_est"));
    body->setObjectName(QStringLiteral("sessionExpiredDialogBody"));
    body->setProperty("role", QStringLiteral("body"));
    body->setWordWrap(true);
    auto* button = new framework::AppButton(QStringLiteral("sessionExpiredDialogAccept"),
                                            localisation.tr("ui.mfa_enrollment_screen.se_reauthentifier"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(16);
    layout->addLayout(titleRow);
    layout->addWidget(body);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
}

// QDialog sends both Escape and a close event through this virtual method. Since the base version
// isn't called, the dialog stays visible and QDialog ignores the close event. Code that must
// dismiss it has to use accept() or done().
void SessionExpiredDialog::reject() {
    // Escape and the window's close button would reject: the user must choose to sign in again.
}

} // namespace quorvantis::auth

#include "moc_session_expired_dialog.cpp"
