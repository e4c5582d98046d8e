#pragma once

#include <QWidget>

class QLabel;

namespace quorvantis::framework {
class AppButton;
class CircularProgressIndicator;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

class NotarisationBundleDetail;
struct BundleDetailExtensions;

// The first tab of the proof detail: status, fingerprint, ledger id, capture assurance, timestamp,
// signature and, for a draft, the cost of anchoring it with the anchor button. Built once; the parts
// that depend on the credits, the clock or a running anchoring are drawn again by render().
class ProofTab : public QWidget {
    Q_OBJECT

public:
    ProofTab(NotarisationBundleDetail& detail, const BundleDetailExtensions& extensions,
             QWidget* parent = nullptr);

    // The balance is the billing profile's credits, 10 without billing information.
    void render(double balance);

private:
    QWidget* statusCard();
    QWidget* anchoringBlock();

    NotarisationBundleDetail& m_detail;
    QLabel* m_countdown = nullptr;
    QLabel* m_balance = nullptr;
    framework::AppButton* m_recharge = nullptr;
    framework::AppButton* m_anchor = nullptr;
    framework::CircularProgressIndicator* m_anchoring = nullptr;
};

} // namespace quorvantis::proofs
