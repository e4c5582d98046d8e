/*
 * Turns the run's calls into signals until close(); later calls are dropped silently, so callers
 * need no check of their own.
 */
#include "proofs/exports/certificate_progress.h"

namespace quorvantis::proofs {

void CertificateProgress::startPhase(int phase, double progress, const QString& stepLabel) {
    if (m_closed) {
        return;
    }
    emit phaseChanged(phase);
    setProgress(progress, stepLabel);
}

void CertificateProgress::setProgress(double progress, const QString& stepLabel) {
    if (m_closed) {
        return;
    }
    emit progressChanged(progress);
    emit stepLabelChanged(stepLabel);
}

void CertificateProgress::log(LogLevel level, const QString& message) {
    if (!m_closed) {
        emit logLineAdded(joinLogLine(level, message));
    }
}

void CertificateProgress::close() {
    if (!m_closed) {
        // Set before the signal, so a slot calling back finds the run closed and closed() is
        // emitted once.
        m_closed = true;
        emit closed();
    }
}

} // namespace quorvantis::proofs

#include "moc_certificate_progress.cpp"
