#pragma once

#include "localisation/localisation.h"
#include "notarisation/models/capture_assurance.h"

#include <QFrame>
#include <QString>

class QVBoxLayout;

namespace quorvantis::notarisation {

// How a proof's content was captured, on the proof detail screen: the level as a headline with its
// description, then the security level and platform of a hardware-backed capture, the reason a capture
// was degraded, and the shortened envelope hash. Every row is a label on the left and its value on the
// right; the accent is gold for n2 and n3, grey otherwise.
class CaptureAssuranceCard : public QFrame {
    Q_OBJECT

public:
    CaptureAssuranceCard(const framework::Localisation& localisation, const CaptureAssurance& assurance,
                         QWidget* parent = nullptr);

    // At most 24 characters whole; a longer hash as its first 16, "…" and its last 8.
    static QString shortenedHash(const QString& hash);

private:
    void addRow(QVBoxLayout* column, const QString& name, const QString& label, const QString& value,
                const QColor& valueColour, const QFont& valueFont);
};

} // namespace quorvantis::notarisation
