#pragma once

#include "vault/screens/vault_form.h"

#include <QWidget>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::vault {

// What a vault tab shows until its layout's gate is passed: a lock, a title, a text and the unlock button.
// Its parts are named prefix + "Locked" and prefix + "Unlock".
class VaultLockedView : public QWidget {
    Q_OBJECT

public:
    VaultLockedView(VaultForm form, const QString& prefix, const framework::Localisation& localisation,
                    std::function<void()> unlock, QWidget* parent = nullptr);
};

} // namespace quorvantis::vault
