#pragma once

#include "notarisation/models/local_directory.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;

namespace quorvantis::framework {
class Localisation;
}
namespace quorvantis::framework::state {
class ProviderContainer;
}

namespace quorvantis::notarisation {

class HubProofModel;
class HubStatsCard;
class NotarisationHubState;

// The explorer below 1024 px of width: a title bar with the new-folder button, the three figures, the
// search, the breadcrumb, a two-column folder grid, the category chips with the date sort, the proof
// tiles and a floating button for a new proof. It shows the explorer's state and keeps none of it.
class NotarisationHubMobileLayout : public QWidget {
    Q_OBJECT

public:
    NotarisationHubMobileLayout(framework::state::ProviderContainer& container, NotarisationHubState& state,
                                QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* titleBar();
    QWidget* body();
    QWidget* filterRow();
    QWidget* proofArea();
    void back();
    void render();
    void renderBreadcrumb();
    void renderFolders();
    void renderProofs();
    QCoro::Task<> newFolder();
    QCoro::Task<> folderOptions(LocalDirectory folder);
    QCoro::Task<> moveFolder(LocalDirectory folder);
    void placeAnchorButton();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    NotarisationHubState& m_state;

    QStackedWidget* m_body;
    HubStatsCard* m_stats;
    QLineEdit* m_search;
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
