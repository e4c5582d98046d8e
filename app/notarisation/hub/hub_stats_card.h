#pragma once

#include "widgets/card.h"

#include <QString>

class QLabel;

namespace quorvantis::notarisation {

// The explorer's three figures side by side: all proofs (in gold), those on the ledger and the drafts,
// whatever the open folder, search or category.
class HubStatsCard : public framework::Card {
    Q_OBJECT

public:
    struct Labels {
        QString total;
        QString anchored;
        QString drafts;
    };

    // The figures are named prefix + "Total", "Anchored" and "Drafts".
    HubStatsCard(const QString& prefix, const Labels& labels, QWidget* parent = nullptr);

    void setCounts(int total, int anchored);

private:
    QLabel* m_total;
    QLabel* m_anchored;
    QLabel* m_drafts;
};

} // namespace quorvantis::notarisation
