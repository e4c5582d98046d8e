#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>
#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::notarisation {

// What a notarisation made of documentCount files: an anchored proof (green) or a local draft (gold),
// with its whole fingerprint, which a button copies, and its ledger id. Only its button closes it.
class NotarisationSuccessDialog : public QDialog {
    Q_OBJECT

public:
    NotarisationSuccessDialog(const framework::Localisation& localisation, const NotarisationRecord& record,
                              int documentCount, QWidget* parent = nullptr);

    // The fingerprint as shown: in two halves, one above the other.
    static QString shownFingerprint(const QString& fileHash);

public slots:
    // Escape does not close it either.
    void reject() override {}

private:
    QWidget* fingerprintBox(const NotarisationRecord& record);
    QCoro::Task<> copyFingerprint(QString fileHash);

    const framework::Localisation& m_localisation;
};

} // namespace quorvantis::notarisation
