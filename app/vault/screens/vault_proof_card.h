#pragma once

#include "notarisation/models/notarisation_record.h"
#include "vault/screens/vault_copy_request.h"
#include "vault/screens/vault_form.h"
#include "vault/screens/vault_screen_state.h"
#include "widgets/tappable_card.h"

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::vault {

// One local proof in a vault layout: its title and date line, and once opened (a tap opens or closes it)
// its details with copy buttons and the panel of its archive password. The open part is built when the
// card first opens, so a long list costs only the closed cards.
class VaultProofCard : public framework::TappableCard {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const notarisation::NotarisationRecord&)> togglePassword;
        std::function<void(const QString& fileHash)> hidePassword;
        VaultCopy copy;
    };

    VaultProofCard(VaultForm form, notarisation::NotarisationRecord record,
                   const framework::Localisation& localisation, Actions actions, QWidget* parent = nullptr);

    const notarisation::NotarisationRecord& record() const { return m_record; }
    bool isOpen() const { return m_body != nullptr && m_body->isVisible(); }
    void setOpen(bool open);
    // Shows the password panel as state has it; only an open card draws it.
    void render(const VaultScreenState& state);

private:
    void buildBody();
    // Without copyLabel the row has no copy button; the button copies copyValue, else the value shown.
    QWidget* valueRow(const QString& name, const QString& label, const QString& value, bool monospace,
                      const QString& copyLabel, const QString& copyValue = {});
    void renderPassword();

    VaultForm m_form;
    notarisation::NotarisationRecord m_record;
    const framework::Localisation& m_localisation;
    Actions m_actions;
    QWidget* m_body = nullptr;
    QWidget* m_passwordRow = nullptr;
    QVBoxLayout* m_passwordPanel = nullptr;
    bool m_passwordShown = false;
    QString m_password;
    // What the panel shows now; none before it was first drawn.
    std::optional<std::pair<bool, QString>> m_drawn;
};

} // namespace quorvantis::vault
