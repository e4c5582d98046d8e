#pragma once

#include "workspaces/models/decrypted_audit_row.h"
#include "workspaces/widgets/workspace_section_card.h"

#include <vector>

class QLabel;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

class WorkspaceAuditModel;
class WorkspaceAuditView;

// The administration page's audit log: the rows the notifier decrypted, newest first, each as its
// sentence with its actor and time, or a grey note when there are none. It decrypts nothing itself.
class WorkspaceAuditPanel : public WorkspaceSectionCard {
    Q_OBJECT

public:
    explicit WorkspaceAuditPanel(const framework::Localisation& texts, QWidget* parent = nullptr);

    void setRows(const std::vector<DecryptedAuditRow>& rows);
    const WorkspaceAuditModel& model() const { return *m_model; }
    WorkspaceAuditView& view() const { return *m_view; }

private:
    WorkspaceAuditPanel(const framework::Localisation& texts, QWidget* body, QWidget* parent);

    WorkspaceAuditModel* m_model;
    QLabel* m_empty;
    WorkspaceAuditView* m_view;
};

} // namespace quorvantis::workspaces
