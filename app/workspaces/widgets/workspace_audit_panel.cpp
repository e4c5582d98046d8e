/*
 * Shows either the audit rows or a note that there are none, inside a section card. The panel owns
 * the model, the view draws from it, and setRows feeds the model and then switches between note
 * and view.
 */
#include "workspaces/widgets/workspace_audit_panel.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/text_label.h"
#include "workspaces/widgets/workspace_audit_model.h"
#include "workspaces/widgets/workspace_audit_view.h"

#include <QVBoxLayout>

namespace quorvantis::workspaces {

using framework::Palette;

// The base class needs the body during its own construction and the layout needs the same widget
// afterwards, so it is created here and passed on to the private constructor.
WorkspaceAuditPanel::WorkspaceAuditPanel(const framework::Localisation& texts, QWidget* parent)
    : WorkspaceAuditPanel(texts, new QWidget(), parent) {}

WorkspaceAuditPanel::WorkspaceAuditPanel(const framework::Localisation& texts, QWidget* body, QWidget* parent)
    : WorkspaceSectionCard(QStringLiteral("workspaceAuditPanel"),
                           texts.tr("ui.workspace_admin_screen.journal_d_audit_partage_e2ee"),
                           WorkspaceGlyph::journal, Palette::gold, Palette::ink, body, {}, parent)
    , m_model(new WorkspaceAuditModel(texts, this))
    , m_empty(
          framework::textLabel(QStringLiteral("workspaceAuditEmpty"),
                               texts.tr("ui.workspace_admin_screen.aucune_action_administrative_enregistree"),
                               framework::TextStyles::body(), Palette::mutedText))
    , m_view(new WorkspaceAuditView(*m_model)) {
    m_empty->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_empty);
    column->addWidget(m_view);
    // Starts with the note visible and the view hidden until the first delivery.
    setRows({});
}

void WorkspaceAuditPanel::setRows(const std::vector<DecryptedAuditRow>& rows) {
    // The model goes first: its reset makes the view discard old measurements before the view is
    // shown.
    m_model->setRows(rows);
    m_empty->setVisible(rows.empty());
    m_view->setVisible(!rows.empty());
}

} // namespace quorvantis::workspaces

#include "moc_workspace_audit_panel.cpp"
