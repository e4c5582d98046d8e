/*
 * Lays out the confirmation that stands before a workspace is dissolved and turns the answer into
 * a dialog result code. The constructor builds the texts, the name field and the two buttons; from
 * then on every change of the field goes through refresh, which asks matches whether the red
 * button may be pressed. Nothing is dissolved here: the caller acts on the result code.
 */
#include "workspaces/screens/workspace_dissolve_dialog.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::AppButton;
using framework::Palette;
using framework::TextStyles;

WorkspaceDissolveDialog::WorkspaceDissolveDialog(const framework::Localisation& texts,
                                                 const QString& expectedName, QWidget* parent)
    : QDialog(parent)
    , m_expectedName(expectedName) {
    setObjectName(QStringLiteral("workspaceDissolveDialog"));
    const QString title = texts.tr("ui.workspace_admin_screen.dissoudre_le_workspace");
    setWindowTitle(title);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(framework::textLabel(QStringLiteral("workspaceDissolveTitle"), title,
                                           TextStyles::title(), Palette::workspaceDangerRed));
    column->addWidget(
        framework::textLabel(QStringLiteral("workspaceDissolveWarning"),
                             texts.tr("ui.workspace_admin_screen.cette_action_est_irreversible_toutes"),
                             TextStyles::body(), Palette::bodySlate));
    QFont strong = TextStyles::body();
    strong.setWeight(QFont::DemiBold);
    column->addWidget(
        framework::textLabel(QStringLiteral("workspaceDissolveExpected"),
                             texts.tr("ui.workspace_admin_screen.pour_confirmer_veuillez_saisir_le",
                                      {{QStringLiteral("name"), expectedName}}),
                             strong, Palette::ink));
    auto* field = new framework::TextField(QStringLiteral("workspaceDissolveName"),
                                           texts.tr("ui.workspace_admin_screen.saisir_le_nom_du_workspace"));
    column->addWidget(field);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new AppButton(QStringLiteral("workspaceDissolveCancel"),
                                 texts.tr("ui.workspace_admin_screen.annuler"), AppButton::Kind::text);
    m_confirm = new AppButton(QStringLiteral("workspaceDissolveConfirm"),
                              texts.tr("ui.workspace_admin_screen.dissoudre"));
    // The separate disabled rule is needed because the plain background rule would otherwise keep
    // the button red while it cannot be pressed.
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; } QPushButton:disabled { background: %2; "
                       "color: %3; }")
            .arg(Palette::workspaceDangerRed.name(), Palette::hubBorder.name(), Palette::mutedText.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // Ends with 2 rather than QDialog's Rejected (0), so a caller can tell the cancel button from
    // Escape, which gives Rejected.
    connect(cancel, &QPushButton::clicked, this, [this] { done(kAnsweredNo); });
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(field->edit(), &QLineEdit::textChanged, this, &WorkspaceDissolveDialog::refresh);
    // An empty new field has sent no textChanged yet, so the button's first state is set by hand;
    // m_confirm must exist by now.
    refresh(QString());
}

// Only the outer white space is dropped: " Atlas " matches "Atlas", while "atlas" does not, and
// spaces inside the name count.
bool WorkspaceDissolveDialog::matches(const QString& typed, const QString& expectedName) {
    return typed.trimmed() == expectedName.trimmed();
}

void WorkspaceDissolveDialog::refresh(const QString& typed) {
    m_confirm->setEnabled(matches(typed, m_expectedName));
}

} // namespace quorvantis::workspaces

#include "moc_workspace_dissolve_dialog.cpp"
