#pragma once

#include "notarisation/hub/hub_filter.h"
#include "notarisation/hub/hub_folder_actions.h"
#include "notarisation/models/local_directory.h"
#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QTimer;

namespace quorvantis::framework {
class Localisation;
}
namespace quorvantis::framework::state {
class ProviderContainer;
class WidgetRef;
} // namespace quorvantis::framework::state

namespace quorvantis::notarisation {

class HubProofModel;
class HubStatsCard;
class NotarisationHubDesktopLayout;

// The notarisation explorer: the user's proofs with statistics, search, folder navigation by
// breadcrumb, category chips and a date sort, and the local folders. From a window width of 1024 px it
// shows NotarisationHubDesktopLayout instead; its own set-up (load, purge of drafts, folders) runs at
// any width.
class NotarisationHubScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int desktopMinimumWidth = 1024;

    explicit NotarisationHubScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
    ~NotarisationHubScreen() override;

    // The screen's state.
    const std::vector<NotarisationRecord>& records() const { return m_records; }
    const std::vector<LocalDirectory>& folders() const;
    bool isLoading() const { return m_isLoading; }
    const HubFilter& filter() const { return m_filter; }
    bool sortOldestFirst() const { return m_sortOldestFirst; }
    NotarisationHubDesktopLayout* desktopLayout() const { return m_desktop; }

    // The proofs of the open folder that match the search and category, in date order.
    std::vector<NotarisationRecord> visibleProofs() const;
    // The folders from the top level down to the open one.
    std::vector<LocalDirectory> folderPath() const;
    std::vector<LocalDirectory> visibleFolders() const;

    void reloadHub();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* titleBar();
    QWidget* body();
    QWidget* filterRow();
    void chooseLayout();
    void back();
    void render();
    void renderBreadcrumb();
    void renderFolders();
    void renderProofs();
    void openFolder(std::optional<QString> folderId);
    QCoro::Task<> purgeDrafts();
    QCoro::Task<> newNotarisation();
    QCoro::Task<> openProof(NotarisationRecord record);
    QCoro::Task<> newFolder();
    QCoro::Task<> folderOptions(LocalDirectory folder);
    QCoro::Task<> moveFolder(LocalDirectory folder);
    QCoro::Task<> deleteFolder(LocalDirectory folder);
    void placeAnchorButton();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    std::unique_ptr<framework::state::WidgetRef> m_ref;
    HubFolderActions m_actions;

    std::vector<NotarisationRecord> m_records;
    bool m_isLoading = true;
    HubFilter m_filter;
    bool m_sortOldestFirst = false;

    QStackedLayout* m_stack;
    QWidget* m_own;
    NotarisationHubDesktopLayout* m_desktop = nullptr;
    QStackedWidget* m_body;
    HubStatsCard* m_stats;
    QLineEdit* m_search;
    QWidget* m_breadcrumb;
    QScrollArea* m_breadcrumbScroll;
    QHBoxLayout* m_breadcrumbRow;
    QWidget* m_folderSection;
    QGridLayout* m_folderGrid;
    std::vector<QPushButton*> m_chips;
    QPushButton* m_sortChip;
    QStackedWidget* m_proofArea;
    QListView* m_proofList;
    QTimer* m_draftPulse;
    HubProofModel* m_proofModel;
    QLabel* m_noProofInFolder;
    QWidget* m_emptyState;
    QPushButton* m_anchorButton;
};

} // namespace quorvantis::notarisation
