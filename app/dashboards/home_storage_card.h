#pragma once

#include "dashboards/home_figures.h"
#include "widgets/card.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::dashboards {

// The narrow home's credits and cloud storage: the balance with the buy button while billing is enabled,
// then the storage used against the quota and a bar filled to their ratio.
class HomeStorageCard : public framework::Card {
    Q_OBJECT

public:
    explicit HomeStorageCard(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void showFigures(const HomeFigures& figures);
    // Null while billing is disabled.
    QPushButton* buyButton() const { return m_buy; }

signals:
    void buyRequested();

private:
    const framework::Localisation& m_localisation;
    QLabel* m_credits;
    QLabel* m_storage;
    QProgressBar* m_ratio;
    QPushButton* m_buy = nullptr;
};

} // namespace quorvantis::dashboards
