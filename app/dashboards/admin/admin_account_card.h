#pragma once

#include "dashboards/admin/admin_account.h"
#include "dashboards/admin/plan_adjustment.h"

#include <QFrame>
#include <array>
#include <functional>

class QLabel;
class QToolButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

class AdminMetricTile;
class AdminShareBar;

// One customer account: its address, plan and creation date, four figures and its storage use, and the
// button that opens its plan adjustment. refresh() shows the record's current values.
class AdminAccountCard : public QFrame {
    Q_OBJECT

public:
    using ApplyPlanAdjustment = std::function<void(AdminAccount& account, const PlanAdjustment& values)>;

    // objectName "adminAccountCard" + number.
    AdminAccountCard(const framework::Localisation& localisation, AdminAccount& account, int number,
                     ApplyPlanAdjustment applyPlanAdjustment, QWidget* parent = nullptr);

    void refresh();

    AdminAccount& account() const { return m_account; }
    QToolButton* adjustButton() const { return m_adjust; }
    AdminMetricTile* tile(int index) const { return m_tiles[std::size_t(index)]; }
    QLabel* storageText() const { return m_storageText; }
    AdminShareBar* storageBar() const { return m_storageBar; }

private:
    QWidget* topRow();
    QWidget* storageBlock();
    QString name(const char* part) const;

    const framework::Localisation& m_localisation;
    AdminAccount& m_account;
    QString m_name;
    ApplyPlanAdjustment m_applyPlanAdjustment;
    QToolButton* m_adjust = nullptr;
    std::array<AdminMetricTile*, 4> m_tiles{};
    QLabel* m_storageText = nullptr;
    AdminShareBar* m_storageBar = nullptr;
};

} // namespace quorvantis::dashboards
