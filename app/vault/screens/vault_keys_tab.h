#pragma once

#include "state/widget_ref.h"
#include "vault/screens/vault_copy_request.h"
#include "vault/screens/vault_form.h"
#include "vault/screens/vault_screen_state.h"
#include "vault/screens/vault_view_values.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
class WrapLayout;
} // namespace quorvantis::framework

namespace quorvantis::vault {

// The keys tab of a vault layout once unlocked: the warning, the recovery phrase behind its reveal, the
// state of the cloud backup with its synchronisation, the public key and the account deletion; the
// narrow screen adds its sign-out. The narrow screen stacks them, the desktop puts them in two columns.
class VaultKeysTab : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> reveal;
        std::function<void()> hide;
        std::function<void()> sync;
        std::function<void()> signOut;
        VaultCopy copy;
    };

    VaultKeysTab(VaultForm form, framework::state::ProviderContainer& container,
                 const framework::Localisation& localisation, Actions actions, QWidget* parent = nullptr);

    // phrase is the stored phrase, or the text that stands in for it.
    void render(const VaultScreenState& state, const QString& phrase, const VaultCloudCounts& counts);

private:
    QWidget* warningCard();
    QWidget* identityCard();
    QWidget* cloudCard();
    QWidget* publicKeysCard();
    QWidget* signOutCard();
    QString key(const char* mobileKey, const char* desktopKey) const;
    void showPublicKey(const QString& text, bool copyable);

    VaultForm m_form;
    const framework::Localisation& m_localisation;
    Actions m_actions;
    framework::state::WidgetRef m_ref;
    QString m_phrase;
    QString m_publicKey;
    QPushButton* m_reveal = nullptr;
    QWidget* m_phraseBox = nullptr;
    framework::WrapLayout* m_chips = nullptr;
    QString m_chipsDrawn;
    QLabel* m_cloudCount = nullptr;
    QWidget* m_missingRow = nullptr;
    QLabel* m_missingText = nullptr;
    framework::ProgressButton* m_sync = nullptr;
    QLabel* m_publicKeyText = nullptr;
    QPushButton* m_copyPublicKey = nullptr;
};

} // namespace quorvantis::vault
