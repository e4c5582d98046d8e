#pragma once

#include "state/widget_ref.h"
#include "workspaces/models/workspace_state.h"
#include "workspaces/screens/workspace_folder_dialogs.h"
#include "workspaces/screens/workspace_sidebar_slot.h"
#include "workspaces/screens/workspace_vault_filter.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
class PageAppBar;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

class SharedProofList;
class WorkspaceFolderSection;

// The shared vault of the selected workspace: its folders and shared proofs with a search over the whole
// workspace, the path to the open folder, the new-folder button for every member and, for owners and
// administrators, the way to the administration page. The sidebar shows from 1024 px of width, a bar with
// the back action below that. What it shows is always the notifier's selection; the search is its own.
class WorkspaceVaultScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDesktopMinimumWidth = 1024;

    WorkspaceVaultScreen(framework::state::ProviderContainer& container, QString workspaceId,
                         QWidget* parent = nullptr);

    bool isDesktop() const { return m_isDesktop; }
    const QString& searchQuery() const { return m_searchQuery; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildMobileBar();
    QWidget* buildRefusedBar();
    QWidget* buildLoading();
    QWidget* buildRefused();
    QWidget* buildVault();
    QWidget* buildSearch();
    QWidget* buildToolbar();
    QWidget* buildBodyList();
    QWidget* buildEmpty();
    QWidget* buildNoResults();
    QWidget* buildFolderSection();

    void render();
    void renderVault(const WorkspaceState& state);
    void renderSummary(const WorkspaceState& state);
    void renderPath(const WorkspaceState& state);
    void renderProofs(const WorkspaceState& state, const std::vector<std::size_t>& shown);
    void placeFrame(bool vaultShown);
    std::optional<WorkspaceRole> myRole(const WorkspaceState& state) const;
    QString myUid() const;

    // The narrow layout's back: the parent folder inside a folder, else the page below or the home.
    void goBack();
    void leave();
    void openAdministration();
    void openFolder(std::optional<QString> folderId);
    WorkspaceFolderDialogs::Context folderContext();
    void createFolder();
    void setSearch(const QString& text);
    void tapProof(int row);
    void showProofMenu(int row, QPoint globalPosition);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_texts;
    const QString m_workspaceId;
    QString m_searchQuery;
    bool m_isDesktop = false;

    QHBoxLayout* m_row;
    WorkspaceSidebarSlot m_sidebar;
    QWidget* m_mobileBar = nullptr;
    QLabel* m_roleLine = nullptr;
    QToolButton* m_mobileAdministration = nullptr;
    framework::PageAppBar* m_refusedBar = nullptr;
    QStackedWidget* m_views;
    QWidget* m_loading = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_refused = nullptr;
    QLabel* m_refusedText = nullptr;
    QWidget* m_vault = nullptr;
    QWidget* m_summary = nullptr;
    QHBoxLayout* m_summaryRow = nullptr;
    // The compact flag the summary band's tiles were built for, and their figures.
    std::optional<bool> m_summaryCompact;
    QLabel* m_membersFigure = nullptr;
    QLabel* m_proofsFigure = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchClear = nullptr;
    QPushButton* m_desktopAdministration = nullptr;
    QHBoxLayout* m_pathRow = nullptr;
    std::optional<std::vector<WorkspaceVaultFilter::PathItem>> m_pathShown;
    QStackedWidget* m_body = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    QLabel* m_foldersTitle = nullptr;
    WorkspaceFolderSection* m_folders = nullptr;
    QLabel* m_proofsTitle = nullptr;
    SharedProofList* m_proofs = nullptr;
    QLabel* m_folderWithoutProofs = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_noResults = nullptr;
    QLabel* m_noResultsText = nullptr;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
