#pragma once

#include "billing/billing_info.h"
#include "billing/screens/billing_layout_form.h"

#include <QFrame>

class QListView;
class QStackedWidget;
class QTabBar;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::billing {

class BillingHistoryModel;
class HistoryTabController;

// The two histories of a billing layout under their tab bar, bound to the page's tab controller: each
// tab a list of rows, or its empty text; the lists scroll inside a view of fixed height (320 px on the
// desktop with scroll bars always shown, 300 px on the mobile layout).
class BillingHistories : public QFrame {
    Q_OBJECT

public:
    BillingHistories(const framework::Localisation& texts, BillingLayoutForm form, HistoryTabController& tabs,
                     QWidget* parent = nullptr);

    void setBillingInfo(const BillingInfo& info);

    QTabBar* tabBar() const { return m_tabBar; }
    QListView* consumptionList() const { return m_consumptionList; }
    QListView* purchaseList() const { return m_purchaseList; }

private:
    QWidget* tabPage(QListView* list, const QString& emptyName, const QString& emptyText,
                     QStackedWidget** stack);
    QListView* listView(const QString& objectName, BillingHistoryModel* model);

    BillingLayoutForm m_form;
    QTabBar* m_tabBar;
    QStackedWidget* m_pages;
    BillingHistoryModel* m_consumptions;
    BillingHistoryModel* m_purchases;
    QListView* m_consumptionList;
    QListView* m_purchaseList;
    QStackedWidget* m_consumptionStack = nullptr;
    QStackedWidget* m_purchaseStack = nullptr;
};

} // namespace quorvantis::billing
