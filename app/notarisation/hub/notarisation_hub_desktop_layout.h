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

class QHBoxLayout;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
class WrapLayout;
} // namespace quorvantis::framework
namespace quorvantis::framework::state {
class ProviderContainer;
class WidgetRef;
} // namespace quorvantis::framework::state
namespace quorvantis::shell {
class DesktopSidebar;
}

namespace quorvantis::notarisation {

class HubProofModel;
class HubStatsCard;

// The wide layout of the explorer: the sidebar, then a header with the new-proof button, the three
// figures, the search with the new-folder button, the category chips, the open folder's folders and the
// proof list. It keeps its own proofs, search, category and open folder; the folders are the user's one
// shared list.
class NotarisationHubDesktopLayout : public QWidget {
    Q_OBJECT

public:
    explicit NotarisationHubDesktopLayout(framework::state::ProviderContainer& container,
                                          QWidget* parent = nullptr);
    ~NotarisationHubDesktopLayout() override;

    const std::vector<NotarisationRecord>& records() const { return m_records; }
    const std::vector<LocalDirectory>& folders() const;
    bool isLoading() const { return m_isLoading; }
    const HubFilter& filter() const { return m_filter; }
    shell::DesktopSidebar* sidebar() const { return m_sidebar; }

    std::vector<NotarisationRecord> visibleProofs() const;
    std::vector<LocalDirectory> visibleFolders() const;

    void reloadHubDesktopProofs();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content();
    void showUser(const QString& email);
    void render();
    void renderFolders();
    void openFolder(std::optional<QString> folderId);
    QCoro::Task<> newNotarisation();
    QCoro::Task<> openProof(NotarisationRecord record);
    QCoro::Task<> newFolder();
    QCoro::Task<> folderOptions(LocalDirectory folder);
    QCoro::Task<> renameFolder(LocalDirectory folder);
    QCoro::Task<> deleteFolder(LocalDirectory folder);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    std::unique_ptr<framework::state::WidgetRef> m_ref;
    HubFolderActions m_actions;

    std::vector<NotarisationRecord> m_records;
    bool m_isLoading = true;
    HubFilter m_filter;

    QStackedLayout* m_pages;
    QWidget* m_page;
    QHBoxLayout* m_row;
    shell::DesktopSidebar* m_sidebar = nullptr;
    HubStatsCard* m_stats;
    QLineEdit* m_search;
    QToolButton* m_searchClear;
    std::vector<QPushButton*> m_chips;
    QWidget* m_folderRow;
    framework::WrapLayout* m_folderWrap;
    QStackedWidget* m_proofArea;
    QListView* m_proofList;
    HubProofModel* m_proofModel;
};

} // namespace quorvantis::notarisation
