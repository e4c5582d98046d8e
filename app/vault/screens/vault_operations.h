#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/records/bundle_metadata.h"
#include "vault/screens/vault_operation_keys.h"
#include "vault/screens/vault_screen_state.h"
#include "vault/screens/vault_session.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quorvantis::framework {
class Localisation;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::vault {

// The synchronisation, the two gates and the password reveal of one vault layout, run on that layout's
// own state and reported with its own keys in snack bars over it. Whatever finishes after the layout
// has gone changes nothing and shows nothing.
class VaultOperations {
public:
    using CloudMap = QHash<QString, BundleMetadata>;
    // The file-management state's backups now, or none while that state has no value.
    using CloudMapSource = std::function<std::optional<CloudMap>()>;

    struct SyncCounts {
        int backedUp = 0;
        int restored = 0;
        int failed = 0;
    };
    struct SyncReport {
        QString text;
        bool failure;
    };

    // changed is called after every change of the state, and the session tells every layout that shares
    // it; without a session the state is this layout's own. Without readCloudMap, syncVault must be given
    // the map the layout rendered.
    VaultOperations(framework::state::ProviderContainer& container, QWidget& layout,
                    const VaultOperationKeys& keys, std::function<void()> changed,
                    CloudMapSource readCloudMap = {}, std::shared_ptr<VaultSession> session = {});

    const VaultScreenState& state() const { return m_state; }
    VaultSession& session() const { return *m_session; }
    const VaultOperationKeys& keys() const { return m_keys; }

    // Backs up every local proof the cloud map lacks and restores every backed-up proof missing here,
    // one call at a time, then reports the counts. A second run is not started while one runs.
    QCoro::Task<> syncVault(std::optional<CloudMap> renderedMap = std::nullopt);
    QCoro::Task<> unlockVault();
    QCoro::Task<> revealRecoveryPhrase();
    QCoro::Task<> toggleProofPassword(notarisation::NotarisationRecord record);
    void hidePhrase();
    void hidePassword(const QString& fileHash);
    // Drops the saved backups that the file-management state now shows.
    void forgetShownBackups(const CloudMap& cloud);

    // The text of the result table's row that the counts fall in.
    static SyncReport syncReport(const framework::Localisation& localisation, const VaultOperationKeys& keys,
                                 const SyncCounts& counts);

private:
    // Sets the flag once the person is verified, else shows the refusal, or what a wrong password gives;
    // a flag already set asks nothing.
    QCoro::Task<> passGate(bool VaultScreenState::*opened, const char* refusedKey,
                           const char* wrongPasswordKey);
    void changed();

    framework::state::ProviderContainer& m_container;
    QWidget& m_layout;
    const VaultOperationKeys& m_keys;
    std::function<void()> m_changed;
    CloudMapSource m_readCloudMap;
    std::shared_ptr<VaultSession> m_session;
    VaultScreenState& m_state;
};

} // namespace quorvantis::vault
