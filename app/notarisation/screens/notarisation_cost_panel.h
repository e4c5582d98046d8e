#pragma once

#include <QFrame>

class QLabel;

namespace quorvantis::framework {
class AppButton;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::notarisation {

struct NotarisationCostSummary;

// The dark box at the foot of a new-notarisation form: the cost in credits, the warning of a balance or a
// vault too small, and the start and save-as-draft buttons, shown and enabled as the summary says. Its
// parts are named prefix + "Cost", "BalanceWarning", "Recharge", "StorageWarning", "Start" and "Draft".
class NotarisationCostPanel : public QFrame {
    Q_OBJECT

public:
    enum class Form { desktop, mobile };

    NotarisationCostPanel(const QString& prefix, Form form, const framework::Localisation& localisation,
                          QWidget* parent = nullptr);

    void present(const NotarisationCostSummary& summary, bool isProcessing);

signals:
    void startRequested();
    void draftRequested();
    void rechargeRequested();

private:
    const framework::Localisation& m_localisation;
    Form m_form;
    QLabel* m_cost;
    QWidget* m_balanceRow;
    QLabel* m_balanceWarning;
    QLabel* m_storageWarning;
    framework::AppButton* m_start;
    framework::AppButton* m_draft;
};

} // namespace quorvantis::notarisation
