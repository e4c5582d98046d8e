#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/plan_adjustment.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

class QComboBox;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

class AdminAccountCard;

// The dashboard's lower part: search, plan filter and order of the customer accounts, their count and a
// card per visible account (or the empty card). The values live in the screen's state: each control
// hands its change to the screen, which shows the section again through showAccounts(). A card is made once
// per record and kept, shown or not, for the section's life.
class AdminAccountsSection : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(const QString&)> setAccountSearch;
        std::function<void(const QString&)> setPlanFilter;
        std::function<void(const QString&)> setSortKey;
        // Writes the values into the account and shows the screen again.
        std::function<void(AdminAccount&, const PlanAdjustment&)> writePlanAdjustment;
    };

    static const char* const kPlanFilters[4];
    static const std::pair<const char*, const char*> kSortKeys[7];

    AdminAccountsSection(const framework::Localisation& localisation, Handlers handlers,
                         QWidget* parent = nullptr);

    void showAccounts(std::span<AdminAccount> accounts, const QString& accountSearch,
                      const QString& planFilter, const QString& sortKey);
    // Writes an adjustment through the screen, then confirms it with a notice.
    void applyPlanAdjustment(AdminAccount& account, const PlanAdjustment& values);

    // The cards shown, in order.
    std::vector<AdminAccountCard*> shownCards() const { return m_shown; }
    QLineEdit* searchField() const { return m_search; }

private:
    QWidget* controls();
    QWidget* titleRow();
    void styleChips(const QString& planFilter);
    AdminAccountCard* cardFor(AdminAccount& account, int number);

    const framework::Localisation& m_localisation;
    Handlers m_handlers;
    QLineEdit* m_search = nullptr;
    QAction* m_clear = nullptr;
    std::vector<QPushButton*> m_chips;
    QComboBox* m_sort = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_empty = nullptr;
    QVBoxLayout* m_cards = nullptr;
    std::unordered_map<const AdminAccount*, AdminAccountCard*> m_cardsByRecord;
    std::vector<AdminAccountCard*> m_shown;
};

} // namespace quorvantis::dashboards
