#pragma once

#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// The whole public key of a signer, selectable in a scrolling monospace box, with copy (the dialog stays
// open) and close.
class PublicKeyDialog : public QDialog {
    Q_OBJECT

public:
    PublicKeyDialog(const framework::Localisation& localisation, const QString& algorithmLabel,
                    const QString& publicKey, QWidget* parent = nullptr);
};

} // namespace quorvantis::verification
