#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::proofs {

// Shown once a draft was anchored from its detail: the signature algorithm and the ledger id of the
// anchored proof. Only its button closes it.
class AnchoringSuccessDialog : public QDialog {
    Q_OBJECT

public:
    AnchoringSuccessDialog(const framework::Localisation& localisation,
                           const notarisation::NotarisationRecord& record, QWidget* parent = nullptr);

public slots:
    // Escape does not close it either.
    void reject() override {}
};

} // namespace quorvantis::proofs
