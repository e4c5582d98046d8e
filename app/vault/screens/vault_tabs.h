#pragma once

#include "notarisation/models/notarisation_record.h"
#include "state/widget_ref.h"
#include "vault/screens/vault_copy_request.h"
#include "vault/screens/vault_form.h"
#include "vault/screens/vault_operations.h"
#include "vault/screens/vault_view_values.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QTabBar;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::vault {

class VaultArchivesTab;
class VaultKeysTab;
class VaultSession;

// The two tabs of a vault layout behind its locked view, with the layout's own state and operations.
// It follows the phrase, the local list and the cloud backups, and renders on each change; the layout
// around it adds its bar or its sidebar and header.
class VaultTabs : public QWidget {
    Q_OBJECT

public:
    // host is the layout the snack bars and dialogs go over; signOut is the narrow screen's only. Tabs given
    // the screen's session share its state with the other layout and render on its every change.
    VaultTabs(VaultForm form, framework::state::ProviderContainer& container, QWidget& host,
              std::function<void()> signOut = {}, std::shared_ptr<VaultSession> session = {},
              QWidget* parent = nullptr);
    ~VaultTabs() override;

    VaultOperations& operations() { return *m_operations; }
    const VaultOperations& operations() const { return *m_operations; }
    VaultCloudCounts counts() const { return m_counts; }
    // The backups as last rendered, with those this layout's synchronisations wrote that the state does
    // not show yet; only those while the file-management state has no value.
    VaultOperations::CloudMap renderedCloudMap() const;
    QTabBar* tabBar() const { return m_tabBar; }
    VaultArchivesTab* archivesTab() const { return m_archives; }
    VaultKeysTab* keysTab() const { return m_keys; }

    // Follows the file-management state; none while it has no value.
    void setCloudMap(std::optional<VaultOperations::CloudMap> cloudMap);
    // Runs the synchronisation as this layout's controls do.
    void sync();

signals:
    void rendered();

private:
    void render();
    void copy(const VaultCopyRequest& request);
    // Asks that the window be kept out of captures while a phrase or a password is shown.
    QCoro::Task<> protectScreen(bool protect);

    VaultForm m_form;
    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    std::unique_ptr<VaultOperations> m_operations;
    framework::state::WidgetRef m_ref;
    QTabBar* m_tabBar;
    QStackedWidget* m_pages;
    QStackedWidget* m_archivesPage;
    QStackedWidget* m_keysPage;
    VaultArchivesTab* m_archives = nullptr;
    VaultKeysTab* m_keys = nullptr;
    std::vector<notarisation::NotarisationRecord> m_records;
    std::optional<VaultOperations::CloudMap> m_cloudMap;
    QString m_phrase;
    VaultCloudCounts m_counts;
    bool m_protecting = false;
    bool m_unprotectedReported = false;
};

} // namespace quorvantis::vault
