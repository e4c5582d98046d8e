#pragma once

#include "proofs/log_level.h"

#include <QObject>
#include <QString>

namespace quorvantis::proofs {

// The four streams of one certificate run: progress (0..1), step label (translated), phase (1..6) and
// log lines. The run only adds values; whoever is connected when a value is added sees it, nobody else.
class CertificateProgress : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // A phase starts: its number, its share of the run and its label.
    void startPhase(int phase, double progress, const QString& stepLabel);
    void setProgress(double progress, const QString& stepLabel);
    void log(LogLevel level, const QString& message);
    // The run ended; nothing is added afterwards.
    void close();
    bool isClosed() const { return m_closed; }

signals:
    void progressChanged(double progress);
    void stepLabelChanged(const QString& label);
    void phaseChanged(int phase);
    void logLineAdded(const QString& line);
    void closed();

private:
    bool m_closed = false;
};

} // namespace quorvantis::proofs
