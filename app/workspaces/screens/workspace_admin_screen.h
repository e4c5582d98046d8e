#pragma once

#include "state/widget_ref.h"
#include "workspaces/models/workspace_state.h"
#include "workspaces/screens/workspace_screen_clock.h"
#include "workspaces/screens/workspace_sidebar_slot.h"
#include "workspaces/widgets/workspace_member_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <array>
#include <optional>

class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
class PageAppBar;
class ProgressButton;
class TappableCard;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

class WorkspaceAuditPanel;
class WorkspaceExpiryChip;
class WorkspaceMemberRow;
class WorkspaceSectionCard;

// The administration page of the selected workspace: to its owner and administrators the invite code,
// the members and the audit log; to the owner alone the members' roles, their revocation and the
// dissolution; to anybody else a short refusal. Who sees what is decided again on every change of the
// workspace state. The sidebar shows from 1024 px of width, a back bar below that.
class WorkspaceAdminScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesktopMinimumWidth = 1024;
    static constexpr int kContentMaxWidth = 800;

    // workspaceId is what the dissolution removes; everything else comes from the notifier's selection.
    WorkspaceAdminScreen(framework::state::ProviderContainer& container, QString workspaceId,
                         QWidget* parent = nullptr);

    // The invite's chosen expiry and the code this screen generated last.
    QDateTime selectedExpiry() const { return m_selectedExpiry; }
    std::optional<QString> generatedCode() const { return m_generatedCode; }
    bool isGenerating() const { return m_isGenerating; }

    QCoro::Task<> regenerateCode();
    QCoro::Task<> revokeMember(WorkspaceMember member);
    QCoro::Task<> changeRole(QString memberUid, WorkspaceRole role);
    QCoro::Task<> dissolve();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildPanels();
    QWidget* buildInvitePanel();
    QWidget* buildDangerZone();
    void placeFrame();
    void render();
    void renderPanels(const WorkspaceState& state, const QString& myUid);
    void renderMembers(const WorkspaceState& state, const QString& myUid, bool callerIsOwner);
    WorkspaceMemberRow* memberRow(const WorkspaceMemberList::Entry& entry, QWidget* parent);
    void renderInvite();
    // The selected workspace's name as the dissolution asks for it.
    QString expectedName() const;
    QString myUid() const;

    const framework::Localisation& m_texts;
    const QString m_workspaceId;
    WorkspaceScreenClock m_now;
    QDateTime m_selectedExpiry;
    std::optional<QString> m_generatedCode;
    bool m_isGenerating = false;
    std::optional<WorkspaceModel> m_selected;

    QHBoxLayout* m_row;
    WorkspaceSidebarSlot m_sidebar;
    QWidget* m_desktopHeader;
    framework::PageAppBar* m_mobileBar;
    QStackedWidget* m_states;
    QWidget* m_loading;
    QLabel* m_error;
    QLabel* m_refusal;
    QWidget* m_panelsPage;
    QWidget* m_panelsColumn = nullptr;
    std::array<WorkspaceExpiryChip*, 3> m_chips{};
    framework::TappableCard* m_codeBox = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_expiryLine = nullptr;
    framework::ProgressButton* m_generate = nullptr;
    WorkspaceSectionCard* m_membersCard = nullptr;
    WorkspaceMemberList* m_memberList = nullptr;
    WorkspaceAuditPanel* m_audit = nullptr;
    QWidget* m_dangerZone = nullptr;
    std::optional<std::vector<DecryptedAuditRow>> m_shownAuditRows;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
