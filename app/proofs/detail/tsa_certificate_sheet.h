#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QCoroTask>

class QWidget;

namespace quorvantis::framework {
class Localisation;
class PrintingClient;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

// The timestamp authority's certificate that came with a proof's RFC 3161 timestamp, in a PDF preview
// sheet.
class TsaCertificateSheet {
public:
    // Decodes the record's certificate once and shows it, titled as an eIDAS certificate only for a
    // qualified authority; a certificate that is not base64 opens nothing and says so in a red snack bar.
    // Completes when the sheet closes.
    static QCoro::Task<> open(QWidget& host, const framework::Localisation& localisation,
                              framework::PrintingClient& printing, notarisation::NotarisationRecord record,
                              bool qualified);
};

} // namespace quorvantis::proofs
