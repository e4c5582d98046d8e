#pragma once

#include "notarisation/models/local_directory.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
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
class NotarisationHubState;

// The wide layout of the explorer: the sidebar, then a header with the new-proof button, the three
// figures, the search with the new-folder button, the category chips, the open folder's folders and the
// proof rows (no sort: newest first). It shows the explorer's state and keeps none of it.
class NotarisationHubDesktopLayout : public QWidget {
    Q_OBJECT

public:
    NotarisationHubDesktopLayout(framework::state::ProviderContainer& container, NotarisationHubState& state,
                                 QWidget* parent = nullptr);
    ~NotarisationHubDesktopLayout() override;

    shell::DesktopSidebar* sidebar() const { return m_sidebar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* content();
    QWidget* header();
    QWidget* searchRow();
    QWidget* proofArea();
    void showUser(const QString& email);
    void render();
    void renderFolders();
    QCoro::Task<> newFolder();
    QCoro::Task<> folderOptions(LocalDirectory folder);
    QCoro::Task<> renameFolder(LocalDirectory folder);
    QCoro::Task<> deleteFolder(LocalDirectory folder);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    NotarisationHubState& m_state;
    std::unique_ptr<framework::state::WidgetRef> m_ref;
    bool m_shownOnce = false;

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
