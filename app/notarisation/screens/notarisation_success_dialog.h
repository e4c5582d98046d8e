#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// What a notarisation made: an anchored proof (green) or a local draft (gold), with its fingerprint and
// its ledger id. Only its button closes it.
class NotarisationSuccessDialog : public QDialog {
    Q_OBJECT

public:
    NotarisationSuccessDialog(const framework::Localisation& localisation, const NotarisationRecord& record,
                              QWidget* parent = nullptr);

public slots:
    // Escape does not close it either.
    void reject() override {}
};

} // namespace quorvantis::notarisation
