#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::notarisation {

// The 32-byte SHA-256 digest of bytes.
QByteArray sha256(const QByteArray& bytes);
// The same as a task, computed on the calling thread.
QCoro::Task<QByteArray> sha256Async(QByteArray bytes);

// Lower-case hex, two digits per byte, no separators.
QString digestToHex(const QByteArray& bytes);

// True for a fingerprint as this system writes it: 64 lower-case hex characters. File names and
// addresses are built from fingerprints, so anything read from outside is checked with this first.
bool isFingerprint(const QString& text);

} // namespace quorvantis::notarisation
