#pragma once

#include "localisation/localisation.h"
#include "state/provider_container.h"
#include "widgets/card.h"

#include <QCoroTask>
#include <QString>

namespace quorvantis::auth {

// The card from which a signed-in user deletes the account: it opens the confirmation dialog, and after a
// deletion wipes the user's local data, signs out and returns to the start screen.
class AccountDeletionPanel : public framework::Card {
    Q_OBJECT

public:
    // documentsFolder holds the cached archives of the user's proofs.
    AccountDeletionPanel(framework::state::ProviderContainer& container,
                         const framework::Localisation& localisation, QString documentsFolder,
                         QWidget* parent = nullptr);

private:
    QCoro::Task<> run();

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    QString m_documentsFolder;
};

} // namespace quorvantis::auth
