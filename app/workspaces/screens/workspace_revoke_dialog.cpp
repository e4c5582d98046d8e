/*
 * Asks a question with three possible outcomes and carries them through QDialog's integer result.
 * The buttons end the dialog with distinct codes, and the caller passes the code to answerOf to
 * get yes, no or nothing. The dialog revokes nothing itself; acting on the answer is left to the
 * caller.
 */
#include "workspaces/screens/workspace_revoke_dialog.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;

WorkspaceRevokeDialog::WorkspaceRevokeDialog(const framework::Localisation& texts, const QString& email,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("workspaceRevokeDialog"));
    // One text serves both as window title and as heading inside the dialog.
    const QString title = texts.tr("ui.workspace_admin_screen.revoquer_ce_membre");
    setWindowTitle(title);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("workspaceRevokeTitle"), title, TextStyles::title(),
                                           Palette::ink));
    column->addWidget(framework::textLabel(QStringLiteral("workspaceRevokeText"),
                                           texts.tr("ui.workspace_admin_screen.l_acces_de_sera_immediatement",
                                                    {{QStringLiteral("email"), email}}),
                                           TextStyles::body(), Palette::bodySlate));
    // The leading stretch pushes both buttons to the trailing edge.
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new AppButton(QStringLiteral("workspaceRevokeCancel"),
                                 texts.tr("ui.workspace_admin_screen.annuler"), AppButton::Kind::text);
    auto* confirm = new AppButton(QStringLiteral("workspaceRevokeConfirm"),
                                  texts.tr("ui.workspace_admin_screen.revoquer"), AppButton::Kind::text);
    confirm->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::workspaceDangerRed.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    // Cancel does not call reject, because its code would then be the same as that of Escape or
    // the window's close button. The value 2 stays clear of QDialog's own Rejected (0) and
    // Accepted (1).
    connect(cancel, &QPushButton::clicked, this, [this] { done(kAnsweredNo); });
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

// Maps 1 to true, 2 to false and anything else to no answer, so Escape, which yields 0, gives
// nullopt. Test the result with has_value before its value, since an explicit no is also a present
// answer.
std::optional<bool> WorkspaceRevokeDialog::answerOf(int resultCode) {
    if (resultCode == QDialog::Accepted) {
        return true;
    }
    if (resultCode == kAnsweredNo) {
        return false;
    }
    return std::nullopt;
}

} // namespace quorvantis::workspaces

#include "moc_workspace_revoke_dialog.cpp"
