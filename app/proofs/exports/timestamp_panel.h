#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QFrame>
#include <QString>
#include <optional>

namespace quorvantis::proofs {

class CopyableFieldRow;
class NotarisationBundleDetail;

// The RFC 3161 panel of a timestamped proof: qualified or standard badge, authority, time and legal
// note, the digest the token stamps, and the buttons for the authority's certificate and for the token file
// when the record has them.
class TimestampPanel : public QFrame {
    Q_OBJECT

public:
    explicit TimestampPanel(NotarisationBundleDetail& detail, QWidget* parent = nullptr);

    // A provider text holding the configured qualified provider's name.
    static bool isQualified(const std::optional<QString>& tsaProvider);
    // "dd/MM/yyyy HH:mm UTC" of the parsed time, the text itself when it does not parse, empty when absent.
    static QString dateText(const std::optional<QString>& timestampedAt);

private:
    CopyableFieldRow* stampedDigestRow(NotarisationBundleDetail& detail);
};

} // namespace quorvantis::proofs
