#pragma once

#include "vault/screens/vault_screen_state.h"

#include <QObject>

namespace quorvantis::vault {

// The state of an open vault screen, shared by its two layouts: a change of the window's width keeps the
// gate passed, the phrase and passwords shown and a synchronisation running. Every layout renders on
// changed().
class VaultSession : public QObject {
    Q_OBJECT

public:
    VaultScreenState state;

    void notify();

signals:
    void changed();
};

} // namespace quorvantis::vault
